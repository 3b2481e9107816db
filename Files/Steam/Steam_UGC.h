// Workshop items: the install folders the save area's allow list takes,
// and an item's details as a map.
#pragma once

#include <cstdint>

#include "Files/Steam/Steam_Api.h"

// Adds the item's install folder (a legacy item's file's folder) to the
// save area's allow list as a prefix ending in '/'.
void UGC_AllowItemFolder(PublishedFileId_t file);
// The folder as an allow-list entry: an empty, relative or root folder
// never joins, nor one an entry covers already.
void UGC_AllowFolder(const char* folder);
void UGC_DetailsToMap(const SteamUGCDetails_t* details, int32_t map);
