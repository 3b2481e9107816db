// The joystick side: eight pad records handed out through a free stack (a
// removed device's record is the next one given), the device list kept by
// instance on every device change, and each device prepared by finding its
// objects. Joysticks that the standard pads serve are left to them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadClass.h"
#include "Files/IO/IO_GamepadDevices.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Files/Runner/Core/Runner_CommandLine.h"

namespace {

// Starting sizes only: the first read of a device sets its pad to the counts that device really
// has.
constexpr int32_t kRecordButtons = 128, kRecordAxes = 40;
constexpr int32_t kAxesBeforeSliders = 6, kSliders = 2;
// A product guid ends as the joystick service builds them.
constexpr uint8_t kProductTail[8] = {0x00, 0x00, 0x50, 0x49, 0x44, 0x56, 0x49, 0x44};

// Owns the listed devices. A device's pad is borrowed from the records below.
DirectInputDevice* s_devices = nullptr;
CGamepad* s_records[GAMEPAD_JOYSTICK_SLOTS] = {};
// The next record to give is at s_freeTop - 1.
CGamepad* s_freeStack[GAMEPAD_JOYSTICK_SLOTS] = {};
int32_t s_freeTop = 0;

// Vendor and product go in low byte first: vendor 0x1234 and product 0xABCD start the guid with 34
// 12 CD AB, followed by four zero bytes and the fixed tail.
void ProductGuid(uint16_t vendor, uint16_t product, uint8_t out[16]) {
  std::memset(out, 0, 16);
  out[0] = static_cast<uint8_t>(vendor);
  out[1] = static_cast<uint8_t>(vendor >> 8);
  out[2] = static_cast<uint8_t>(product);
  out[3] = static_cast<uint8_t>(product >> 8);
  std::memcpy(out + 8, kProductTail, sizeof kProductTail);
}

// The listed ids are built into the same guid form, so a plain comparison of 16 bytes decides.
bool IsSkippedProduct(const uint8_t guid[16]) {
  for (const CUsbId& id : PAD_ONLY_DEVICES) {
    uint8_t skipped[16];
    ProductGuid(id.vendor, id.product, skipped);
    if (std::memcmp(guid, skipped, 16) == 0) return true;
  }
  return false;
}

// One listed joystick onto the front of the list, unless the standard pads
// serve it.
void AddListed(const CJoystickInfo& info, DirectInputDevice** head) {
  uint8_t product[16];
  ProductGuid(info.vendor, info.product, product);
  if (IsSkippedProduct(product) || info.padFamily) return;
  auto* device = new DirectInputDevice;
  device->instanceId = info.instanceId;
  std::memcpy(device->product, product, 16);
  device->instanceName = device->productName = info.name;
  // Pushing to the front turns the service's order round: joysticks A, B end up as B, A.
  device->next = *head;
  *head = device;
}

bool ListDevices(DirectInputDevice** head) {
  *head = nullptr;
  std::vector<CJoystickInfo> infos;
  if (!GamepadPlatform_Get()->ListJoysticks(&infos)) return false;
  for (const CJoystickInfo& info : infos) AddListed(info, head);
  return true;
}

// False once the record table is full.
bool AddObject(DirectInputDevice* d, uint32_t offset, uint32_t kind) {
  // Stored before the test, so the object that fills the table is kept and the false answer only
  // stops the search. Its slot stays 0 until NumberObjects.
  d->objects[d->objectCount++] = {offset, kind, 0};
  return d->objectCount < JOYSTICK_MAX_OBJECTS;
}

// Each count is raised together with a stored object, so the counts match the table even when it
// fills up early. With nine axes, the first six get offsets 0 to 20, the next two become sliders
// at 24 and 28, and the ninth is dropped.
void FindObjects(DirectInputDevice* d, const CJoystickCounts& counts) {
  for (int32_t a = 0; a < counts.axes; ++a) {
    uint32_t offset;
    if (a < kAxesBeforeSliders) {
      offset = 4u * static_cast<uint32_t>(a);
    } else if (d->sliderCount < kSliders) {
      offset = JOYSTATE_SLIDER_AT + 4u * static_cast<uint32_t>(d->sliderCount++);
    } else {
      continue;
    }
    ++d->axisCount;
    if (!AddObject(d, offset, JOYSTICK_AXIS)) return;
  }
  for (int32_t b = 0; b < counts.buttons && b < JOYSTATE_BUTTONS; ++b) {
    ++d->buttonCount;
    if (!AddObject(d, JOYSTATE_BUTTON_AT + static_cast<uint32_t>(b), JOYSTICK_BUTTON)) return;
  }
  for (int32_t h = 0; h < counts.hats && h < JOYSTATE_POVS; ++h) {
    ++d->hatCount;
    if (!AddObject(d, JOYSTATE_POV_AT + 4u * static_cast<uint32_t>(h), JOYSTICK_HAT)) return;
  }
}

// The objects in state-record order, numbered per kind.
void NumberObjects(DirectInputDevice* d) {
  std::stable_sort(d->objects, d->objects + d->objectCount,
                   [](const CJoystickObject& a, const CJoystickObject& b) { return a.offset < b.offset; });
  // One counter per kind, indexed by the kind's value: axes at 0 and 24 and a button at 48 get
  // slots 0, 1 and 0.
  uint8_t next[3] = {0, 0, 0};
  for (int32_t i = 0; i < d->objectCount; ++i) d->objects[i].slot = next[d->objects[i].kind]++;
}

bool SetupDevice(DirectInputDevice* d) {
  CJoystickCounts counts{};
  if (!GamepadPlatform_Get()->OpenJoystick(d->instanceId, &counts)) return false;
  FindObjects(d, counts);
  NumberObjects(d);
  return true;
}

// Leaves the pad alone: a device that holds a record goes through Remove when it is unplugged, so
// that the record returns to the stack.
void ReleaseDevice(DirectInputDevice* d) {
  GamepadPlatform_Get()->CloseJoystick(d->instanceId);
  delete d;
}

CGamepad* TakeRecord() { return s_freeTop > 0 ? s_freeStack[--s_freeTop] : nullptr; }
void ReturnRecord(CGamepad* pad) {
  if (s_freeTop < GAMEPAD_JOYSTICK_SLOTS) s_freeStack[s_freeTop++] = pad;
}

// The guid is set first because that looks up the mapping, whose name is preferred to the device's
// own. With all records given out the pad is null, and the device stays listed without one.
void GivePad(DirectInputDevice* d, CGamepad* pad) {
  d->pad = pad;
  if (!pad) return;
  pad->SetGuid(d->product);
  const GamepadMapping* mapping = pad->GetMapping();
  pad->SetDescription(mapping ? mapping->name.c_str() : d->productName.c_str());
}

// The prepared devices of a fresh list, in its order; the others go.
DirectInputDevice* KeepPrepared(DirectInputDevice* listed) {
  // The tail points at the link to fill next, so the first device needs no special case and the
  // order is kept.
  DirectInputDevice *kept = nullptr, **tail = &kept;
  while (DirectInputDevice* d = listed) {
    listed = d->next;
    d->next = nullptr;
    if (SetupDevice(d)) {
      *tail = d;
      tail = &d->next;
    } else {
      ReleaseDevice(d);
    }
  }
  return kept;
}

// Walks the links rather than the devices, so that taking out the head works like any other. Null
// when the instance is not in the list.
DirectInputDevice* Unlink(DirectInputDevice** list, int32_t instanceId) {
  for (DirectInputDevice** at = list; *at; at = &(*at)->next) {
    if ((*at)->instanceId != instanceId) continue;
    DirectInputDevice* found = *at;
    *at = found->next;
    found->next = nullptr;
    return found;
  }
  return nullptr;
}

void PushFront(DirectInputDevice* d) {
  d->next = s_devices;
  s_devices = d;
}

// Disconnecting comes before the record's return, so the lost event carries the pad's slot and the
// next device to take the record finds it cleared.
void Remove(DirectInputDevice* d) {
  if (d->pad) {
    d->pad->SetConnected(false);
    d->pad->SetDescription("");
    ReturnRecord(d->pad);
  }
  ReleaseDevice(d);
}

// A record placed in the table is left to the table; only the others are deleted here. The stack
// is emptied too, as its pointers may no longer be valid.
void FreeRecordsOutsideTable() {
  for (CGamepad*& record : s_records) {
    if (record && Gamepad_SlotOf(record) < 0) delete record;
    record = nullptr;
  }
  s_freeTop = 0;
}

}  // namespace

DirectInputDevice* DirectInput_GetDevices() { return s_devices; }

void DirectInput_CreatePads() {
  if (g_CommandLine.noDirectInput) return;
  FreeRecordsOutsideTable();
  for (int32_t i = 0; i < GAMEPAD_JOYSTICK_SLOTS; ++i) {
    s_records[i] = new CGamepad(kRecordButtons, kRecordAxes);
    // Filled from the far end: record 0 lies in place 7, the top, so the first device gets record
    // 0 and with it the first joystick slot.
    s_freeStack[GAMEPAD_JOYSTICK_SLOTS - 1 - i] = s_records[i];
  }
  s_freeTop = GAMEPAD_JOYSTICK_SLOTS;
}

int32_t DirectInput_Init() {
  if (g_CommandLine.noDirectInput) {
    Gamepad_CreatePads(0);
    return -1;
  }
  DirectInputDevice* listed = nullptr;
  if (!GamepadPlatform_Get()->Start() || !ListDevices(&listed)) {
    // The table gets its joystick slots even when the service does not start or cannot list.
    Gamepad_CreatePads(GAMEPAD_JOYSTICK_SLOTS);
    return -1;
  }
  // The list has to be in s_devices before DirectInput_AssignPads runs, as that walks it.
  s_devices = KeepPrepared(listed);
  Gamepad_CreatePads(GAMEPAD_JOYSTICK_SLOTS);
  int32_t kept = 0;
  for (DirectInputDevice* d = s_devices; d; d = d->next) ++kept;
  return kept;
}

// All eight records go into the table, with or without a device; with a first slot of 4 they fill
// slots 4 to 11. An unused one simply stays unconnected.
void DirectInput_AssignPads(int32_t firstSlot, int32_t count) {
  int32_t given = 0;
  for (DirectInputDevice* d = s_devices; d && given < count; d = d->next, ++given) GivePad(d, TakeRecord());
  for (int32_t i = 0; i < GAMEPAD_JOYSTICK_SLOTS; ++i) Gamepad_Place(firstSlot + i, s_records[i]);
}

void DirectInput_EnumerateDevices() {
  if (!GamepadPlatform_Get()->IsStarted()) return;
  DirectInputDevice* listed = nullptr;
  // A failed listing leaves the devices as they are; going on with an empty list would remove them
  // all.
  if (!ListDevices(&listed)) return;
  DirectInputDevice* old = s_devices;
  s_devices = nullptr;
  while (DirectInputDevice* d = listed) {
    listed = d->next;
    // A known device is moved over whole, which keeps its open joystick, last state and pad.
    if (DirectInputDevice* known = Unlink(&old, d->instanceId)) {
      PushFront(known);
      delete d;  // never opened: the known record holds the device
    } else if (SetupDevice(d)) {
      PushFront(d);
      GivePad(d, TakeRecord());
    } else {
      ReleaseDevice(d);
    }
  }
  // What is still in the old list was not listed again. New devices have taken their records by
  // now, so a joystick swapped within one change gets a different record from the one that left.
  while (DirectInputDevice* d = old) {
    old = d->next;
    Remove(d);
  }
}

// Closes the devices without posting lost events. The head moves on before the release, since the
// device's link goes with it.
void DirectInput_Shutdown() {
  while (DirectInputDevice* d = s_devices) {
    s_devices = d->next;
    ReleaseDevice(d);
  }
  FreeRecordsOutsideTable();
}
