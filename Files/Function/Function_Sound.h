// The audio builtins: playback and sound properties, emitters and the
// listener, audio groups, buffer sounds, play queues, streams, recording and
// sync groups, the deprecated music builtins, the debug views and
// MCI_command.
#pragma once

void InitAudioFunctions();
