// libzip, opened on the first archive a script unpacks (Linux_ZipCalls.cpp).
#pragma once

// Why libzip could not be had ("" when it was, or was never needed).
const char* LinuxZip_LoadError();
