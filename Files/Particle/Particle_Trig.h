// The cosine and sine of an angle in degrees as the simulation stores them:
// the degrees times PARTICLE_RADIANS in single precision, the functions
// evaluated in double and rounded to single precision.
#pragma once

struct ParticleCosSin {
  float c, s;
};

// Bit for bit float(std::cos(double(degrees * PARTICLE_RADIANS))) and the
// same for the sine, at a fraction of their cost: a short evaluation in
// double whose single-precision rounding cannot differ from the C
// library's, which answers whenever the two could round apart.
ParticleCosSin Particle_CosSin(float degrees);
// The same for two angles at once (out[0] for the first, out[1] for the
// second), about the cost of one.
void Particle_CosSinPair(float first, float second, ParticleCosSin* out);
