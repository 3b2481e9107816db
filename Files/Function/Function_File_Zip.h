// zip_unzip, the archive builtin of the file family.
#pragma once

void InitZipFunctions();
