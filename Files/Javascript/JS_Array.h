// Array objects. First form: the global set-up's step for them, which
// builds nothing yet; array literals of bytecode answer "unimplemented".
#pragma once

void JS_InitArray();
