// Particle types, systems and emitters: three tables of records that scripts
// address by small indices (the lowest empty slot is handed out; a full
// table grows by one slot and never shrinks while the game runs). Every
// operation given an index outside its table, or naming an empty slot, does
// nothing and answers its neutral value. Main thread only.
#pragma once

#include <cstdint>

struct PartParticle {
  uint8_t active;
  int32_t type;
  int32_t age;
  int32_t life;
  float x, y;
  float speed;
  float direction;  // degrees, 0 right, counter-clockwise on screen
  float angle;
  uint32_t colour;
  float alpha;
  float size;
  int32_t frameOffset;
  int32_t seed;  // fixes the phase of the wiggles
};

struct PartType {
  int32_t sprite;  // -1: the built-in shape
  uint8_t animate, stretch, randomFrame;
  int32_t shape;
  float sizeMin, sizeMax, sizeIncrement, sizeWiggle;
  float xscale, yscale;
  int32_t lifeMin, lifeMax;
  int32_t deathType, deathNumber;
  int32_t stepType, stepNumber;
  float speedMin, speedMax, speedIncrement, speedWiggle;
  float directionMin, directionMax, directionIncrement, directionWiggle;
  float gravityAmount, gravityDirection;
  float orientationMin, orientationMax, orientationIncrement, orientationWiggle;
  uint8_t orientationRelative;
  int32_t colourMode;  // 0 one, 1 two, 2 three colours, 3 RGB, 4 HSV ranges, 5 mix
  int32_t colour[6];
  float alpha1, alpha2, alpha3;
  uint8_t additive;
};

struct PartEmitter {
  uint8_t inUse;
  int32_t streamNumber;  // n < 0: one particle with a chance of 1 in |n|
  float xmin, xmax, ymin, ymax;
  int32_t distribution;  // 0 linear, 1 gaussian, 2 inverse gaussian
  int32_t shape;         // 0 rectangle, 1 ellipse, 2 diamond, 3 line
  int32_t streamType;
};

struct PartSystem {
  int32_t capacity;
  PartParticle** particles;  // slots below count active, in creation order
  int32_t count;
  int32_t emitterCount;
  PartEmitter** emitters;
  uint8_t oldToNew;
  float depth;
  float x, y;
  uint8_t automaticUpdate;
  uint8_t automaticDraw;
  int32_t layerElement;  // -1: none
  uint8_t destroyAtRoomEnd;
};

enum : int32_t { PT_DISTR_LINEAR = 0, PT_DISTR_GAUSSIAN = 1, PT_DISTR_INVGAUSSIAN = 2 };
enum : int32_t { PS_SHAPE_RECTANGLE = 0, PS_SHAPE_ELLIPSE = 1, PS_SHAPE_DIAMOND = 2, PS_SHAPE_LINE = 3 };

// The record in that slot, or null.
PartType* ParticleType_Get(int32_t type);
PartSystem* ParticleSystem_Get(int32_t system);
PartEmitter* ParticleEmitter_Get(int32_t system, int32_t emitter);

// --- types ---
int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
// The defaults; the additive flag and colour words 4..6 keep their values.
void ParticleType_Clear(int32_t type);
void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool random);
void ParticleType_SetSize(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_SetScale(int32_t type, float xscale, float yscale);
void ParticleType_SetLife(int32_t type, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType);
void ParticleType_SetSpeed(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_SetDirection(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_SetOrientation(int32_t type, float min, float max, float increment, float wiggle, bool relative);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetColour1(int32_t type, int32_t c1);
void ParticleType_SetColour2(int32_t type, int32_t c1, int32_t c2);
void ParticleType_SetColour3(int32_t type, int32_t c1, int32_t c2, int32_t c3);
void ParticleType_SetColourMix(int32_t type, int32_t c1, int32_t c2);
void ParticleType_SetColourRGB(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax);
void ParticleType_SetColourHSV(int32_t type, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax);
void ParticleType_SetAlpha1(int32_t type, float alpha);
void ParticleType_SetAlpha2(int32_t type, float start, float end);
void ParticleType_SetAlpha3(int32_t type, float a1, float a2, float a3);
void ParticleType_SetBlend(int32_t type, bool additive);
int32_t ParticleType_CountUsed();
void ParticleType_FreeAll();

// --- systems ---
// layer -1: a new element at depth 0 (layer model only); returns the index or -1.
int32_t ParticleSystem_Create(int32_t layer, bool persistent);
void ParticleSystem_Destroy(int32_t system);
void ParticleSystem_DestroyAll();
bool ParticleSystem_Exists(int32_t system);
void ParticleSystem_Reset(int32_t system, bool moveElement);
void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew);
// Stores the depth and queues the system for a layer move.
void ParticleSystem_SetDepth(int32_t system, float depth);
void ParticleSystem_SetPosition(int32_t system, float x, float y);
void ParticleSystem_SetAutomaticUpdate(int32_t system, bool on);
void ParticleSystem_SetAutomaticDraw(int32_t system, bool on);
int32_t ParticleSystem_GetLayer(int32_t system);
void ParticleSystem_SetLayer(int32_t system, int32_t layer);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_CountParticles(int32_t system);
int32_t ParticleSystem_CountUsed();
// Slots in the system table, filled or not.
int32_t ParticleSystem_TableSize();
// Moves the system's element to a layer at its depth (the deferred depth change).
void ParticleSystem_UpdateLayer(int32_t system);
// Runs ParticleSystem_UpdateLayer for every queued system and empties the queue.
void ParticleSystem_ProcessDepthChanges();
int32_t ParticleSystem_PendingDepthChangeCount();

// At room end: every system leaves its element; systems not persistent go,
// the others remember their named layer. At room start they rejoin it (or a
// layer at their depth). Both do nothing without the layer model.
void ParticleSystem_RoomEnd();
void ParticleSystem_AttachToRoom();

// --- emitters ---
int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number);
// Emitters in use, over every system.
int32_t ParticleEmitter_CountUsed();

// --- start-up and shutdown ---
void Particle_Init();
void Particle_FreeAll();
