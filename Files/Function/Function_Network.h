// The network builtins (the "Networking.." family).
#pragma once

// Empties the socket table, then registers the 17 names in order.
void InitNetworkingFunctions();
