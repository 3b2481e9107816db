// Collision queries: which instances of a target meet a point, a segment, a
// rectangle, an ellipse or the caller placed somewhere else. Targets: -3 all
// instances, an object index (it and its descendants), an instance id; -1
// and -2 stand for the caller's self and other. A candidate is always an
// instance that is neither destroyed nor deactivated.
//
// Each query returns the first instance found, or, given a collector, puts
// every instance found into it (in the order found) and returns null.
// Queries run no script code, so they never nest.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
class QZObjectBase;
struct CObjectDef;

using CCollisionHits = std::vector<CInstance*>;

// The caller of a query: self (null when self is not an instance) and other.
struct CQueryCaller {
  CInstance* self = nullptr;
  CInstance* other = nullptr;
};

// How a query for the target is answered: 1 through the spatial index
// (filing the target's instances first when the index lacks them), 2 by
// testing the target's instances one by one, -1 nothing to test. *object
// receives the object of an object index (null otherwise).
int Command_PrepareCollisionQuery(int32_t target, CObjectDef** object);
// Whether queries may use the spatial index (on unless switched off). Off,
// every query tests the target's instances one by one: the benchmarks
// measure what the index saves with it.
void Command_SetSpatialIndexUse(bool use);

// Without the index: -3 walks the room's instances, an object index its
// family list. The ellipse is the one inscribed in the box.
CInstance* Command_CollisionPoint(const CQueryCaller& caller, float x, float y, int32_t target, bool precise,
                                  bool notMe, CCollisionHits* hits);
CInstance* Command_CollisionCircle(const CQueryCaller& caller, float x1, float y1, float x2, float y2,
                                   int32_t target, bool precise, bool notMe, CCollisionHits* hits);
// Precise always.
CInstance* Command_InstancePosition(const CQueryCaller& caller, float x, float y, int32_t target,
                                    CCollisionHits* hits);
// Through the index when the target is prepared for it.
CInstance* Command_CollisionRectangle(const CQueryCaller& caller, float x1, float y1, float x2, float y2,
                                      int32_t target, bool precise, bool notMe, CCollisionHits* hits);
CInstance* Command_CollisionLine(const CQueryCaller& caller, float x1, float y1, float x2, float y2,
                                 int32_t target, bool precise, bool notMe, CCollisionHits* hits);
// The instances self would meet at (x, y); self must be an instance. The
// probe move is never filed: self is back where it was afterwards.
CInstance* Command_InstancePlace(const CQueryCaller& caller, float x, float y, int32_t target,
                                 CCollisionHits* hits);
bool Command_PlaceMeeting(const CQueryCaller& caller, int32_t target, float x, float y);
bool Command_PlaceEmpty(const CQueryCaller& caller, float x, float y, int32_t target = -3);
// True when self at (x, y) meets no solid instance but itself.
bool Command_PlaceFree(const CQueryCaller& caller, float x, float y);
bool Command_PositionMeeting(const CQueryCaller& caller, float x, float y, int32_t target);
