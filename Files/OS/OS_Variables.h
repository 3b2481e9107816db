// The platform's read-only built-in variables (os_type ... browser_height)
// and the system version they report.
#pragma once

// Registers os_type, os_device, os_version, os_browser, browser_width and
// browser_height, in that order, at the table's next ids.
void OS_RegisterVariables();
// The platform's os_type number: 0, as the games this runner plays were
// built for Windows.
double OS_GetType();
// The system version as major * 65536 + minor, or -1 when unknown.
double OS_GetVersion();
