// The prototype holders the collector's shutdown empties (see
// QZObjectBase::ForgetNativeClasses).
#pragma once

class QZObjectBase;

// Adds a holder of a rooted prototype made outside InitNativeClass.
void NativeClass_RememberHolder(QZObjectBase** holder);
