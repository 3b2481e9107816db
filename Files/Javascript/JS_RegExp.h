// RegExp. First form: the global set-up's step, which builds nothing yet.
#pragma once

void JS_InitRegExp();
