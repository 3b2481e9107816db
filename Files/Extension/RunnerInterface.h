/* The runner interface: the table of runner routines a native extension
 * library receives through its "RegisterCallbacks" export, as
 * RegisterCallbacks(table, size in bytes as a pointer-sized value, null,
 * null). Its order and argument lists are fixed; libraries are built
 * against this header alone, in C or C++.
 *
 * Values are 16-byte script values; maps and lists are ds_map and ds_list
 * ids; argument arrays are the argument values of a builtin call. Entries
 * may be called from a library's own threads; the map entries that say so
 * take the data-structure lock themselves. */
#ifndef QUILLORY_RUNNER_INTERFACE_H
#define QUILLORY_RUNNER_INTERFACE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A script value: 8 bytes of payload, a flags word and a kind word (the
 * low 24 bits: 0 real, 1 string, 2 array, 3 pointer, 5 undefined, 6 object,
 * 7 int32, 10 int64, 13 bool, 0x00ffffff unset). */
#ifndef QUILLORY_RUNNER_SIDE
struct RValue {
  union {
    double real;
    int32_t i32;
    int64_t i64;
    void* ptr;
  };
  uint32_t flags;
  uint32_t kind;
};
#endif
typedef struct RValue RValue;

/* An asynchronous HTTP request's callbacks: process answers the event
 * number to raise (and the map through out_map); free releases user data. */
typedef int32_t (*RunnerHttpProcess)(void* request, void* user_data, int32_t* out_map);
typedef void (*RunnerHttpFree)(void* request);

typedef struct RunnerInterface {
  void (*Console_Printf)(const char* format, ...);                             /* 0 */
  void (*ExtInterface_ConsolePrintf)(const char* format, ...);                 /* 1 */
  void (*ShowMessage)(const char* text);                                       /* 2 */
  void (*RuntimeError_Show)(const char* format, ...);                          /* 3 */
  void* (*Code_Alloc)(intptr_t size);                                          /* 4 */
  void* (*Code_Realloc)(void* block, intptr_t size);                           /* 5 */
  void (*Code_Free)(void* block);                                              /* 6 */
  char* (*String_Duplicate)(const char* text);                                 /* 7 */
  bool (*Arg_GetBool)(RValue* args, int32_t index);                            /* 8 */
  double (*Arg_GetFloat)(RValue* args, int32_t index);                         /* 9 */
  double (*Arg_GetReal)(RValue* args, int32_t index);                          /* 10 */
  int32_t (*Arg_GetInt32)(RValue* args, int32_t index);                        /* 11 */
  uint32_t (*Arg_GetUInt32)(RValue* args, int32_t index);                      /* 12 */
  int64_t (*Arg_GetInt64)(RValue* args, int32_t index);                        /* 13 */
  void* (*Arg_GetPointer)(RValue* args, int32_t index);                        /* 14 */
  intptr_t (*Arg_GetNumberOrPointer)(RValue* args, int32_t index);             /* 15 */
  const char* (*Arg_GetString)(RValue* args, int32_t index);                   /* 16 */
  bool (*RValue_ToBool)(RValue* value);                                        /* 17 */
  double (*ExtInterface_ValueToReal)(RValue* value);                           /* 18 */
  intptr_t (*RValue_ToPointer)(RValue* value);                                 /* 19 */
  int64_t (*RValue_ToInt64)(RValue* value);                                    /* 20 */
  int32_t (*RValue_ToInt32)(RValue* value);                                    /* 21 */
  uint32_t (*RValue_Hash)(RValue* value);                                      /* 22 */
  void (*Variable_SetSlotValue)(RValue* slot, RValue* value, void* self, int32_t array_index);         /* 23 */
  bool (*Variable_GetSlotValue)(RValue* out, RValue* slot, void* self, int32_t array_index, bool make_reference,
                                bool grow);                                    /* 24 */
  void (*RValue_CopyOver)(RValue* destination, RValue* source);                /* 25 */
  int32_t (*RValue_GetKind)(RValue* value);                                    /* 26 */
  void (*ExtInterface_FreeValue)(RValue* value);                               /* 27 */
  void (*RValue_SetString)(RValue* value, const char* text);                   /* 28 */
  void (*ExtInterface_ResultArrayOfReals)(RValue* value, int32_t count, const double* reals); /* 29 */
  int32_t (*Script_FindId)(const char* name);                                  /* 30 */
  void* unused31;                                                              /* 31: null */
  bool (*Function_Find)(const char* name, int32_t* out_index);                 /* 32 */
  void (*Http_Get)(const char* url, int32_t ignored, RunnerHttpProcess process, RunnerHttpFree free_callback,
                   void* user_data);                                           /* 33 */
  void (*Http_Post)(const char* url, const char* body, RunnerHttpProcess process, RunnerHttpFree free_callback,
                    void* user_data);                                          /* 34 */
  void (*Http_Request)(const char* url, const char* method, const char* headers, const char* body,
                       RunnerHttpProcess process, RunnerHttpFree free_callback, void* user_data,
                       int32_t further);                                       /* 35 */
  int32_t (*Sprite_AddHttpResult)(void* request, void* sprite_request, int32_t* out_map); /* 36 */
  void (*Sprite_AddHttpFree)(void* request);                                   /* 37 */
  void* (*ExtInterface_SpriteAdd)(int32_t* out_sprite, int32_t x_origin, int32_t y_origin, int32_t frames,
                                  int32_t flags);                              /* 38 */
  int64_t (*Timing_GetMicroseconds)(void);                                     /* 39 */
  void (*Timing_SleepImpl)(int64_t microseconds, bool precise);                /* 40 */
  void* (*ExtInterface_MutexCreate)(const char* name);                         /* 41 */
  void (*ExtInterface_MutexDestroy)(void* mutex);                              /* 42 */
  void (*ExtInterface_MutexLock)(void* mutex);                                 /* 43 */
  void (*ExtInterface_MutexUnlock)(void* mutex);                               /* 44 */
  void (*AsyncEvent_Post)(int32_t map, int32_t event_number);                  /* 45 */
  void (*AsyncEvent_PostWithBuffer)(int32_t map, int32_t buffer, int32_t event_number); /* 46 */
  int32_t (*DSMap_CreateFromPairs)(int32_t count, ...);                        /* 47: key, real, text per entry */
  bool (*DSMap_AddRealLocked)(int32_t map, const char* key, double value);     /* 48 */
  bool (*DSMap_AddStringLocked)(int32_t map, const char* key, const char* text); /* 49 */
  bool (*ExtInterface_DsMapAddInt64)(int32_t map, const char* key, int64_t value); /* 50 */
  bool (*ExtInterface_BufferGetContent)(int32_t buffer, void** out_block, int32_t* out_size); /* 51 */
  int32_t (*ExtInterface_BufferWriteContent)(int32_t buffer, int32_t offset, const void* source, int32_t size,
                                             bool grow, bool wrap);            /* 52 */
  int32_t (*Buffer_Create)(int32_t size, int32_t kind, int32_t alignment);     /* 53 */
  int32_t* spare_word;                                                         /* 54 */
  int32_t* async_request_id;                                                   /* 55 */
  int32_t (*DSList_Create)(void);                                              /* 56 */
  void (*DSMap_AddList)(int32_t map, const char* key, int32_t list);           /* 57 */
  void (*DSList_AddMap)(int32_t list, int32_t map);                            /* 58 */
  void (*DSMap_Clear)(int32_t map);                                            /* 59 */
  void (*DSList_Clear)(int32_t list);                                          /* 60 */
  bool (*File_ExistsAtReadPath)(const char* name);                             /* 61 */
  bool (*ExtInterface_ResolveReadPath)(char* destination, int32_t size, const char* name); /* 62 */
  bool (*File_ExistsInSaveArea)(const char* name);                             /* 63 */
  bool (*ExtInterface_ResolveSavePath)(char* destination, int32_t size, const char* name); /* 64 */
  bool (*ExtInterface_Base64Encode)(const void* source, int32_t length, char* destination,
                                    int32_t destination_size);                 /* 65 */
  void (*DSList_AddInt64)(int32_t list, int64_t value);                        /* 66 */
  void (*ExtInterface_AllowReadPrefix)(const char* path);                      /* 67 */
  void (*ExtInterface_AllowReadFile)(const char* path);                        /* 68 */
  void (*ExtInterface_AllowSavePrefix)(const char* path);                      /* 69 */
  void (*ExtInterface_AllowSaveFile)(const char* path);                        /* 70 */
  const char* (*RValue_KindName)(RValue* value);                               /* 71 */
  bool (*ExtInterface_DsMapAddBool)(int32_t map, const char* key, bool value); /* 72 */
  bool (*ExtInterface_DsMapAddValue)(int32_t map, const char* key, RValue* value); /* 73 */
  void (*ExtInterface_DsMapDestroy)(int32_t map);                              /* 74 */
  void (*ExtInterface_StructCreate)(RValue* value);                            /* 75 */
  void (*ExtInterface_StructAddBool)(RValue* structure, const char* name, bool value);        /* 76 */
  void (*ExtInterface_StructAddReal)(RValue* structure, const char* name, double value);      /* 77 */
  void (*ExtInterface_StructAddInt)(RValue* structure, const char* name, int32_t value);      /* 78 */
  void (*ExtInterface_StructAddValue)(RValue* structure, const char* name, RValue* value);    /* 79 */
  void (*ExtInterface_StructAddString)(RValue* structure, const char* name, const char* text); /* 80 */
} RunnerInterface;

#define RUNNER_INTERFACE_ENTRIES 81

#ifdef __cplusplus
static_assert(sizeof(RValue) == 16, "a script value is 16 bytes");
static_assert(sizeof(RunnerInterface) == RUNNER_INTERFACE_ENTRIES * sizeof(void*), "81 pointer-sized entries");
static_assert(offsetof(RunnerInterface, unused31) == 31 * sizeof(void*), "entry 31 is the null one");
static_assert(offsetof(RunnerInterface, async_request_id) == 55 * sizeof(void*), "entry 55 is the request id");
static_assert(offsetof(RunnerInterface, ExtInterface_StructAddString) == 80 * sizeof(void*), "entry 80 is last");
}
#else
_Static_assert(sizeof(RValue) == 16, "a script value is 16 bytes");
_Static_assert(sizeof(RunnerInterface) == RUNNER_INTERFACE_ENTRIES * sizeof(void*), "81 pointer-sized entries");
#endif

#endif
