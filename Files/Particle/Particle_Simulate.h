// Creating particles and the per-step simulation of a system.
#pragma once

#include <cstdint>

struct PartParticle;

// A real in [min, max) by the distribution; min itself, with no draw, when
// the range is not above 0.
double Particle_RandomInRange(double min, double max, int32_t distribution);
void Particle_InitFromType(PartParticle* p, int32_t type, float x, float y);
uint32_t Particle_ComputeColour(int32_t type);
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, uint32_t colour,
                                          int32_t number);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);
// One step: ageing with spawns, motion, appearance, then the streams.
void ParticleSystem_Update(int32_t system);
// Every system whose automatic update is on, in slot order.
void ParticleSystem_UpdateAll();
