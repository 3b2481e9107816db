// What the game builtin files share: self and other as instances, instance
// results, and the ds_list results of the _list builtins.
#pragma once

#include "Files/Object/World/Object_CollisionQuery.h"

struct RValue;
class CDS_List;

// A coordinate argument: read as a number, narrowed to the float the
// commands take.
float GameBuiltin_Coordinate(const RValue* args, int i);
// The object as an instance, or null.
CInstance* GameBuiltin_Instance(QZObjectBase* object);
// Self as an instance; otherwise the error "current self is not an instance"
// and null (reached only while errors are collected).
CInstance* GameBuiltin_Self(QZObjectBase* self);
CQueryCaller GameBuiltin_Caller(QZObjectBase* self, QZObjectBase* other);
// The instance's id, or -4 (noone) for none.
void GameBuiltin_SetId(RValue& result, const CInstance* instance);
// The instance itself in script-object mode, else its id; `missing` for none.
void GameBuiltin_SetInstance(RValue& result, CInstance* instance, double missing);
// The ds_list named by argument i, or null after the data-structure report.
CDS_List* GameBuiltin_List(const RValue* args, int i);
// Adds the ids of the hits to the list, nearest to (x, y) first when
// ordered; the result is how many were added.
void GameBuiltin_ListResult(RValue& result, CDS_List* list, CCollisionHits* hits, bool ordered, double x, double y);
