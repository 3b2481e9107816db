// Binding the object definitions to their compiled event code after the
// chunks are read. First form: nothing to bind yet.
#pragma once

// False when an object's events cannot be bound.
bool Object_Prepare();
