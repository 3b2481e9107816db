// --async: after the calls, the network service and the asynchronous-event
// pass run every 10 ms until nothing is pending or the time is up (while a
// server is open, until the time is up); each
// event prints "async N" and its map as JSON (keys sorted, the reply's
// header map in place of its index, a data event's bytes as hex).
#pragma once

// Runs the passes for at most seconds; false when the time ran out with
// work still pending. With servers, an open server of the socket table
// keeps the passes running until the time is up (it waits for clients and
// never ends by itself, so it is not pending work).
bool Eval_RunAsync(double seconds, bool servers = false);
