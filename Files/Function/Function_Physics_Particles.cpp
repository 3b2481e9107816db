// The particle and particle-group builtins over the world's particles.
// Without a world each reports its name followed by "() The current room
// does not have a physics world representation"; getters then answer -1.
#include <algorithm>
#include <cmath>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Function/Function_MemoryGuard.h"
#include "Files/Function/Function_Physics_Common.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Physics/Draw/Physics_Draw.h"

using namespace PhysicsBuiltins;

namespace {
// Looks the world up afresh through the current room on each call and reports an error when there
// is none. The caller must test for null before touching particles or calling Scale.
CPhysicsWorld* NeedWorld(const char* name) {
  CPhysicsWorld* w = World();
  if (!w) RuntimeError_Show("%s() The current room does not have a physics world representation", name);
  return w;
}

// Packs a colour and an alpha of 0 to 1 into one word: the low 24 bits stay as given and alpha
// goes in the top byte. The product is truncated, so alpha 0.5 gives 127 and colour 0x0000FF
// becomes 0x7F0000FF. Alpha is masked, not clamped: 2.0 gives 510, which keeps only 254.
uint32_t Colour(int32_t colour, float alpha) {
  const uint32_t a = uint32_t(int32_t(alpha * 255)) & 0xFF;
  return (uint32_t(colour) & 0xFFFFFF) | (a << 24);
}

// Common entry step of the particle builtins. It puts -1 in the result before anything can fail,
// so any later early return answers -1, and builtins that set no result of their own answer -1
// even when they succeed. The name serves only the error text.
CPhysicsParticles* Particles(const char* name, RValue& result) {
  Real(result, -1);
  CPhysicsWorld* w = NeedWorld(name);
  return w ? &w->particles : nullptr;
}

// Room units times this give world units, and world units divided by it give room units. It
// dereferences the world unchecked, so call it only after Particles or NeedWorld has returned
// non-null.
float Scale() { return World()->pixelToMetreScale; }

// --- single particles ---
QZ_BUILTIN(F_physics_particle_create) {
  CPhysicsParticles* p = Particles("physics_particle_create", result);
  if (!p) return;
  const float s = Scale();
  // Position and velocity are both scaled here, because the particle arrays hold world units. With
  // a scale of 0.1, x = 50 is stored as 5.
  const b2Vec2 at(F(args, 1) * s, F(args, 2) * s), v(F(args, 3) * s, F(args, 4) * s);
  // Runs before Create so that a NaN or infinity never enters the particle arrays. The script then
  // gets the -1 set above.
  if (!PhysicsCheck_Finite({at.x, at.y, v.x, v.y})) return;
  Real(result, p->Create(U(args, 0), at, v, Colour(I(args, 5), F(args, 6)), I(args, 7)));
}

QZ_BUILTIN(F_physics_particle_delete) {
  if (CPhysicsParticles* p = Particles("physics_particle_delete", result)) p->Delete(I(args, 0));
}

QZ_BUILTIN(F_physics_particle_set_flags) {
  if (CPhysicsParticles* p = Particles("physics_particle_set_flags", result)) p->SetFlags(I(args, 0), U(args, 1));
}

QZ_BUILTIN(F_physics_particle_set_category_flags) {
  CPhysicsParticles* p = Particles("physics_particle_set_category_flags", result);
  if (!p) return;
  const int32_t category = I(args, 0);
  const uint32_t flags = U(args, 1);
  // Category 0 acts as a wildcard that matches every particle, so particles whose own category is
  // 0 can't be picked out alone. The flags are replaced, not merged with the old ones.
  for (int32_t i = 0; i < p->Count(); ++i)
    if (category == 0 || p->category[size_t(i)] == category) p->flags[size_t(i)] = flags;
}

QZ_BUILTIN(F_physics_particle_delete_region_circle) {
  CPhysicsParticles* p = Particles("physics_particle_delete_region_circle", result);
  if (!p) return;
  const float s = Scale();
  b2CircleShape circle;
  // A negative radius counts as its absolute value. The circle stays centred on its own origin,
  // and the transform below moves it to the requested point.
  circle.m_radius = std::fabs(F(args, 2) * s);
  p->DeleteInShape(circle, b2Transform(b2Vec2(F(args, 0) * s, F(args, 1) * s), b2Rot(0)));
}

QZ_BUILTIN(F_physics_particle_delete_region_box) {
  CPhysicsParticles* p = Particles("physics_particle_delete_region_box", result);
  if (!p) return;
  const float s = Scale();
  // Arguments 2 and 3 are half sizes, since they are compared with the distance from the centre: a
  // value of 10 covers 20 room units across. The sign is dropped, as a negative half size would
  // match nothing.
  const float hx = std::fabs(F(args, 2) * s), hy = std::fabs(F(args, 3) * s);
  const b2Vec2 c(F(args, 0) * s, F(args, 1) * s);
  for (int32_t i = 0; i < p->Count(); ++i) {
    const b2Vec2 d = p->position[size_t(i)] - c;
    // Tests the particle's centre point only, without its radius. A centre lying exactly on the
    // edge counts as inside.
    if (std::fabs(d.x) <= hx && std::fabs(d.y) <= hy) p->Delete(i);
  }
}

QZ_BUILTIN(F_physics_particle_delete_region_poly) {
  CPhysicsParticles* p = Particles("physics_particle_delete_region_poly", result);
  if (!p) return;
  // The argument is a list id, and the list holds a flat run of x, y, x, y in room units. An
  // unknown id ends the call with nothing deleted.
  CDS_List* list = DSList_Get(I(args, 0));
  if (!list) return;
  const float s = Scale();
  b2Vec2 points[b2_maxPolygonVertices];
  int32_t n = 0;
  // Requiring i + 1 to be in range drops an unpaired last value, so 7 entries make 3 points. The
  // second condition keeps n within the fixed array, and points beyond Box2D's vertex limit are
  // ignored.
  for (int32_t i = 0; i + 1 < list->Size() && n < b2_maxPolygonVertices; i += 2)
    points[n++].Set(float(RValue_ToReal(list->GetItem(i))) * s, float(RValue_ToReal(list->GetItem(i + 1))) * s);
  // Must come before Set, because Box2D asserts on vertex sets it can't turn into a polygon.
  if (n == 0 || !PhysicsCheck_Polygon(points, n)) return;
  b2PolygonShape polygon;
  polygon.Set(points, n);
  // The points are already in world coordinates, so the transform is the identity.
  p->DeleteInShape(polygon, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

QZ_BUILTIN(F_physics_particle_count) {
  if (CPhysicsParticles* p = Particles("physics_particle_count", result)) Real(result, p->Count());
}

// --- settings ---
template <const char* const* Name, float CPhysicsParticles::*Field, bool Scaled>
QZ_BUILTIN(F_particle_get) {
  // One body serves every float setting. Scaled marks lengths, which are divided back into room
  // units: with a scale of 0.1, a stored radius of 0.5 reads as 5. Density, damping and gravity
  // scale pass through unchanged.
  if (CPhysicsParticles* p = Particles(*Name, result)) Real(result, Scaled ? p->*Field / Scale() : p->*Field);
}

// Counterpart of F_particle_get, multiplying where that one divides. Name is a pointer to a named
// constant because a string literal can't be a template argument.
template <const char* const* Name, float CPhysicsParticles::*Field, bool Scaled>
QZ_BUILTIN(F_particle_set) {
  CPhysicsParticles* p = Particles(*Name, result);
  if (!p) return;
  const float v = F(args, 0) * (Scaled ? Scale() : 1.0f);
  // A non-finite value is dropped and the previous setting stays in force.
  if (PhysicsCheck_Finite({v})) p->*Field = v;
}

QZ_BUILTIN(F_physics_particle_get_max_count) {
  if (CPhysicsParticles* p = Particles("physics_particle_max_count", result)) Real(result, p->maxCount);
}

QZ_BUILTIN(F_physics_particle_set_max_count) {
  // Negative limits are stored as 0.
  if (CPhysicsParticles* p = Particles("physics_particle_set_max_count", result)) p->maxCount = std::max(0, I(args, 0));
}

// These need to be named objects with static storage, since the table passes their addresses as
// template arguments.
constexpr const char* kRadius = "physics_particle_radius";
constexpr const char* kDensity = "physics_particle_density";
constexpr const char* kDamping = "physics_particle_damping";
constexpr const char* kGravity = "physics_particle_gravity_scale";
constexpr const char* kSetRadius = "physics_particle_set_radius";
constexpr const char* kSetDensity = "physics_particle_set_density";
constexpr const char* kSetDamping = "physics_particle_set_damping";
constexpr const char* kSetGravity = "physics_particle_set_gravity_scale";

// --- data copies ---
void WriteData(CPhysicsParticles* p, float scale, int32_t first, int32_t last, int32_t bufferId, uint32_t dataFlags) {
  // Copies the chosen fields of particles first up to, but not including, last into the buffer,
  // starting at its current position.
  IBuffer* buffer = Buffer_Get(bufferId);
  if (!buffer) {
    RuntimeError_Show("Illegal Buffer Index");
    return;
  }
  // The whole range is refused rather than trimmed. With no particles, first = 0 already fails, so
  // nothing is written. last may equal the count, and last equal to first passes but writes
  // nothing.
  if (first < 0 || first >= p->Count() || last < first || last > p->Count()) return;
  // Kept so the position can be put back after the loop.
  const int32_t start = buffer->Position();
  auto put = [&](int type, double v) {
    RValue value = RValue_MakeReal(v);
    buffer->Write(type, &value);
  };
  // Type ids passed to IBuffer::Write. They must agree with the buffer's own numbering.
  constexpr int kU32 = 5, kS32 = 6, kF32 = 8;
  for (int32_t i = first; i < last; ++i) {
    const size_t k = size_t(i);
    // Each particle is one record, its fields in ascending bit order, with nothing written for a
    // clear bit. A reader must know dataFlags to step through: 6 gives four floats for each
    // particle (x, y, x velocity, y velocity), while 31 gives seven values.
    if (dataFlags & 1) put(kU32, p->flags[k]);
    if (dataFlags & 2) {
      put(kF32, p->position[k].x / scale);
      put(kF32, p->position[k].y / scale);
    }
    if (dataFlags & 4) {
      put(kF32, p->velocity[k].x / scale);
      put(kF32, p->velocity[k].y / scale);
    }
    if (dataFlags & 8) {
      // Particles keep red in the lowest byte, but the buffer receives blue there, so red and blue
      // trade places. For example, 0xFF0000C8 is written as 0xFFC80000.
      const uint32_t c = p->colour[k];
      const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = c >> 24;
      put(kU32, (a << 24) | (r << 16) | (g << 8) | b);
    }
    if (dataFlags & 16) put(kS32, p->category[k]);
  }
  // Leaves the buffer where writing began, so a script can read the records at once without
  // seeking. Another write without moving on would overwrite them.
  buffer->Seek(0, start);
}

QZ_BUILTIN(F_physics_particle_get_data) {
  if (CPhysicsParticles* p = Particles("physics_particle_data", result))
    WriteData(p, Scale(), 0, p->Count(), I(args, 0), U(args, 1));
}

// Registered with two arguments, it reads its data flags only when a third
// was passed: without them nothing is written.
QZ_BUILTIN(F_physics_particle_get_data_particle) {
  if (CPhysicsParticles* p = Particles("physics_particle_get_data_particle", result)) {
    // A range of one particle. WriteData's range check also turns away a negative index or one
    // equal to the count.
    const int32_t i = I(args, 0);
    WriteData(p, Scale(), i, i + 1, I(args, 1), argc > 2 ? U(args, 2) : 0u);
  }
}

QZ_BUILTIN(F_physics_particle_group_get_data) {
  CPhysicsParticles* p = Particles("physics_particle_group_get_data", result);
  if (!p) return;
  const CPhysicsParticleGroup* g = p->Group(I(args, 0));
  // An unknown group leaves the buffer untouched.
  if (!g) return;
  // A group owns a contiguous run of the particle arrays, so first and count describe it
  // completely.
  WriteData(p, Scale(), g->first, g->first + g->count, I(args, 1), U(args, 2));
}

// --- drawing ---
QZ_BUILTIN(F_physics_particle_draw) {
  Real(result, -1);
  // Drawing takes the world itself, not its particles, so this uses NeedWorld directly and sets
  // the -1 result by hand.
  if (CPhysicsWorld* w = NeedWorld("physics_particles_draw"))
    PhysicsWorld_DrawParticles(w, U(args, 0), I(args, 1), I(args, 2), I(args, 3));
}

QZ_BUILTIN(F_physics_particle_draw_ext) {
  Real(result, -1);
  if (CPhysicsWorld* w = NeedWorld("physics_particles_draw"))
    PhysicsWorld_DrawParticlesExt(w, U(args, 0), I(args, 1), I(args, 2), I(args, 3), F(args, 4), F(args, 5),
                                  F(args, 6), uint32_t(I(args, 7)), F(args, 8));
}

// --- groups ---
QZ_BUILTIN(F_physics_particle_group_begin) {
  CPhysicsParticles* p = Particles("physics_particle_group_begin", result);
  if (!p) return;
  const float s = Scale();
  // The definition lives in the world's particles and is filled over several calls: begin sets
  // placement and material, a circle, box or polygon call sets the shape, and end builds the
  // group. Begin leaves the shape fields as they were, so a shape call should follow it.
  CPhysicsGroupDef& d = p->def;
  d.flags = U(args, 0);
  d.groupFlags = U(args, 1);
  d.position.Set(F(args, 2) * s, F(args, 3) * s);
  // Degrees become radians with the sign flipped, so 90 is stored as about -1.571. The angular
  // velocity below is converted without the flip.
  d.angle = -F(args, 4) * kPhysicsPi / 180.0f;
  d.linearVelocity.Set(F(args, 5) * s, F(args, 6) * s);
  d.angularVelocity = F(args, 7) * kPhysicsPi / 180.0f;
  d.colour = Colour(I(args, 8), F(args, 9));
  d.strength = F(args, 10);
  d.category = I(args, 11);
  // One non-finite value resets all the placement and motion fields together, leaving the group at
  // rest at the origin. Flags, colour, strength and category are kept, and strength isn't part of
  // the test.
  if (!PhysicsCheck_Finite({d.position.x, d.position.y, d.angle, d.linearVelocity.x, d.linearVelocity.y,
                            d.angularVelocity}))
    d.position.SetZero(), d.angle = 0, d.linearVelocity.SetZero(), d.angularVelocity = 0;
}

QZ_BUILTIN(F_physics_particle_group_circle) {
  CPhysicsParticles* p = Particles("physics_particle_group_circle", result);
  if (!p) return;
  p->def.shapeKind = 0;
  p->def.radius = std::fabs(F(args, 0) * Scale());
  // Drops corners left by an earlier box or polygon, as the definition is reused.
  p->def.vertices.clear();
}

QZ_BUILTIN(F_physics_particle_group_box) {
  CPhysicsParticles* p = Particles("physics_particle_group_box", result);
  if (!p) return;
  const float s = Scale();
  float hx = std::fabs(F(args, 0)), hy = std::fabs(F(args, 1));
  // A zero half size becomes 1 room unit, replaced before scaling so the box never has zero width
  // or height from a zero argument. With a scale of 0.1, arguments 0 and 8 give 0.1 and 0.8.
  hx = (hx == 0 ? 1 : hx) * s;
  hy = (hy == 0 ? 1 : hy) * s;
  // A box is stored as an ordinary four-corner polygon around its own centre, so it has the same
  // shape kind as one, and add_point would append a fifth corner to it.
  p->def.shapeKind = 2;
  p->def.vertices = {b2Vec2(-hx, -hy), b2Vec2(hx, -hy), b2Vec2(hx, hy), b2Vec2(-hx, hy)};
}

QZ_BUILTIN(F_physics_particle_group_polygon) {
  CPhysicsParticles* p = Particles("physics_particle_group_polygon", result);
  if (!p) return;
  p->def.shapeKind = 2;
  // Starts with no corners; they come one at a time from physics_particle_group_add_point.
  p->def.vertices.clear();
}

QZ_BUILTIN(F_physics_particle_group_add_point) {
  CPhysicsParticles* p = Particles("physics_particle_group_add_point", result);
  // Points are silently ignored when the current shape is a circle or when the definition already
  // holds Box2D's maximum number of vertices.
  if (!p || p->def.shapeKind != 2 || p->def.vertices.size() >= size_t(b2_maxPolygonVertices)) return;
  const float s = Scale();
  p->def.vertices.emplace_back(F(args, 0) * s, F(args, 1) * s);
}

QZ_BUILTIN(F_physics_particle_group_end) {
  // Closes the begin, shape, end sequence and answers with the value EndGroup returns.
  if (CPhysicsParticles* p = Particles("physics_particle_group_end", result)) Real(result, p->EndGroup());
}

QZ_BUILTIN(F_physics_particle_group_join) {
  if (CPhysicsParticles* p = Particles("physics_particle_group_join", result)) p->JoinGroups(I(args, 0), I(args, 1));
}

QZ_BUILTIN(F_physics_particle_group_delete) {
  if (CPhysicsParticles* p = Particles("physics_particle_group_delete", result)) p->DeleteGroup(I(args, 0));
}

using GroupRead = double (*)(const CPhysicsParticles&, const CPhysicsParticleGroup&, float scale);

// Wraps one GroupRead function as a builtin, so the readers below hold only their own formula. A
// missing world answers -1, but an unknown group answers 0, which a script can't tell from a
// genuine zero.
template <const char* const* Name, GroupRead Read>
QZ_BUILTIN(F_group_get) {
  CPhysicsParticles* p = Particles(*Name, result);
  if (!p) return;
  const CPhysicsParticleGroup* g = p->Group(I(args, 0));
  Real(result, g ? Read(*p, *g, Scale()) : 0);
}

double GroupCount(const CPhysicsParticles&, const CPhysicsParticleGroup& g, float) { return g.count; }
// Mass and inertia ignore the scale and come back in the world's own units.
double GroupMass(const CPhysicsParticles& p, const CPhysicsParticleGroup& g, float) { return p.GroupMass(g); }
double GroupInertia(const CPhysicsParticles& p, const CPhysicsParticleGroup& g, float) { return p.GroupInertia(g); }
// Centre and velocity are worked out by the particle system for the group, then divided by the
// scale into room units.
double CentreX(const CPhysicsParticles& p, const CPhysicsParticleGroup& g, float s) { return p.GroupCentre(g).x / s; }
double CentreY(const CPhysicsParticles& p, const CPhysicsParticleGroup& g, float s) { return p.GroupCentre(g).y / s; }
double VelX(const CPhysicsParticles& p, const CPhysicsParticleGroup& g, float s) { return p.GroupVelocity(g).x / s; }
double VelY(const CPhysicsParticles& p, const CPhysicsParticleGroup& g, float s) { return p.GroupVelocity(g).y / s; }
// Radians per second in the world, degrees per second for the script.
double AngVel(const CPhysicsParticles& p, const CPhysicsParticleGroup& g, float) {
  return p.GroupAngularVelocity(g) * 180.0f / kPhysicsPi;
}
// Reads the position stored in the group itself, unlike CentreX, which asks the particle system
// for the centre.
double PosX(const CPhysicsParticles&, const CPhysicsParticleGroup& g, float s) { return g.position.x / s; }
double PosY(const CPhysicsParticles&, const CPhysicsParticleGroup& g, float s) { return g.position.y / s; }
double Angle(const CPhysicsParticles&, const CPhysicsParticleGroup& g, float) { return g.angle * 180.0f / kPhysicsPi; }
double GroupFlags(const CPhysicsParticles&, const CPhysicsParticleGroup& g, float) { return g.groupFlags; }

QZ_BUILTIN(F_physics_particle_set_group_flags) {
  CPhysicsParticles* p = Particles("physics_particle_set_group_flags", result);
  if (!p) return;
  // Replaces the whole set of group flags. To change one bit, a script must read the flags, alter
  // them and write them back.
  if (CPhysicsParticleGroup* g = p->Group(I(args, 0))) g->groupFlags = U(args, 1);
}

// Shorthand for more named strings whose addresses go to F_group_get. It is undefined again after
// the list.
#define QZ_NAME(id, text) constexpr const char* id = text;
QZ_NAME(kGroupCount, "physics_particle_group_count")
QZ_NAME(kGroupMass, "physics_particle_group_get_mass")
QZ_NAME(kGroupInertia, "physics_particle_group_get_inertia")
QZ_NAME(kCentreX, "physics_particle_group_get_centre_x")
QZ_NAME(kCentreY, "physics_particle_group_get_centre_y")
QZ_NAME(kVelX, "physics_particle_group_get_vel_x")
QZ_NAME(kVelY, "physics_particle_group_get_vel_y")
QZ_NAME(kAngVel, "physics_particle_group_get_ang_vel")
QZ_NAME(kPosX, "physics_particle_group_get_x")
QZ_NAME(kPosY, "physics_particle_group_get_y")
QZ_NAME(kAngle, "physics_particle_group_get_angle")
QZ_NAME(kGetGroupFlags, "physics_particle_get_group_flags")
#undef QZ_NAME

using P = CPhysicsParticles;

// Each row gives the script name, the function and the declared argument count. The circle, box,
// polygon and add_point rows declare one argument more than their bodies read. Create and
// group_end alone go through Memory_GuardedReal, given the same -1 they answer on failure.
const CBuiltinDef kParticleBuiltins[] = {
    {"physics_particle_create", Memory_GuardedReal<F_physics_particle_create, -1>, 8},
    {"physics_particle_delete", F_physics_particle_delete, 1},
    {"physics_particle_delete_region_circle", F_physics_particle_delete_region_circle, 3},
    {"physics_particle_delete_region_box", F_physics_particle_delete_region_box, 4},
    {"physics_particle_delete_region_poly", F_physics_particle_delete_region_poly, 1},
    {"physics_particle_set_flags", F_physics_particle_set_flags, 2},
    {"physics_particle_set_category_flags", F_physics_particle_set_category_flags, 2},
    {"physics_particle_draw", F_physics_particle_draw, 4},
    {"physics_particle_draw_ext", F_physics_particle_draw_ext, 9},
    {"physics_particle_count", F_physics_particle_count, 0},
    {"physics_particle_get_data", F_physics_particle_get_data, 2},
    // Registered with two arguments; it reads the three it is given.
    {"physics_particle_get_data_particle", F_physics_particle_get_data_particle, 2},
    {"physics_particle_get_max_count", F_physics_particle_get_max_count, 0},
    {"physics_particle_get_radius", F_particle_get<&kRadius, &P::radius, true>, 0},
    {"physics_particle_get_density", F_particle_get<&kDensity, &P::density, false>, 0},
    {"physics_particle_get_damping", F_particle_get<&kDamping, &P::damping, false>, 0},
    {"physics_particle_get_gravity_scale", F_particle_get<&kGravity, &P::gravityScale, false>, 0},
    {"physics_particle_set_max_count", F_physics_particle_set_max_count, 1},
    {"physics_particle_set_radius", F_particle_set<&kSetRadius, &P::radius, true>, 1},
    {"physics_particle_set_density", F_particle_set<&kSetDensity, &P::density, false>, 1},
    {"physics_particle_set_damping", F_particle_set<&kSetDamping, &P::damping, false>, 1},
    {"physics_particle_set_gravity_scale", F_particle_set<&kSetGravity, &P::gravityScale, false>, 1},
    {"physics_particle_group_begin", F_physics_particle_group_begin, 12},
    {"physics_particle_group_circle", F_physics_particle_group_circle, 2},
    {"physics_particle_group_box", F_physics_particle_group_box, 3},
    {"physics_particle_group_polygon", F_physics_particle_group_polygon, 1},
    {"physics_particle_group_add_point", F_physics_particle_group_add_point, 3},
    {"physics_particle_group_end", Memory_GuardedReal<F_physics_particle_group_end, -1>, 0},
    {"physics_particle_group_join", F_physics_particle_group_join, 2},
    {"physics_particle_group_delete", F_physics_particle_group_delete, 1},
    {"physics_particle_group_count", F_group_get<&kGroupCount, GroupCount>, 1},
    {"physics_particle_group_get_data", F_physics_particle_group_get_data, 3},
    {"physics_particle_group_get_mass", F_group_get<&kGroupMass, GroupMass>, 1},
    {"physics_particle_group_get_inertia", F_group_get<&kGroupInertia, GroupInertia>, 1},
    {"physics_particle_group_get_centre_x", F_group_get<&kCentreX, CentreX>, 1},
    {"physics_particle_group_get_centre_y", F_group_get<&kCentreY, CentreY>, 1},
    {"physics_particle_group_get_vel_x", F_group_get<&kVelX, VelX>, 1},
    {"physics_particle_group_get_vel_y", F_group_get<&kVelY, VelY>, 1},
    {"physics_particle_group_get_ang_vel", F_group_get<&kAngVel, AngVel>, 1},
    {"physics_particle_group_get_x", F_group_get<&kPosX, PosX>, 1},
    {"physics_particle_group_get_y", F_group_get<&kPosY, PosY>, 1},
    {"physics_particle_group_get_angle", F_group_get<&kAngle, Angle>, 1},
    {"physics_particle_set_group_flags", F_physics_particle_set_group_flags, 2},
    {"physics_particle_get_group_flags", F_group_get<&kGetGroupFlags, GroupFlags>, 1},
};
}  // namespace

// The only symbol this code exports. Scripts can't reach these builtins until it has run, and a
// new builtin needs a row in the table to be registered here.
void InitPhysicsParticleFunctions() { Function_AddTable(kParticleBuiltins); }
