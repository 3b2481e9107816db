// The with-visit list: the instances a with-statement over an object visits,
// each once, in the order they were last added. Every instance has at most
// one node on it; adding an instance that is listed already moves it to the
// end, in constant time however many instances the object has.
#pragma once

#include <vector>

class QZObjectBase;

// Every node leaves the list.
void WithList_Clear();
// Unlinks the instance's node when it is listed, then links it at the tail.
void WithList_Append(QZObjectBase* instance);
// As WithList_Append; true when the instance was listed before.
bool WithList_AddInstance(QZObjectBase* instance);
// The listed instances in list order.
std::vector<QZObjectBase*> WithList_Instances();
