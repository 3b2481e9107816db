// Preparing the rooms after the chunks are read. First form: no rooms yet.
#pragma once

// Always succeeds.
bool Room_Prepare();
