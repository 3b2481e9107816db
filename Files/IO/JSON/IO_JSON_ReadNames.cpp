/*
 * Gives each member name a code while the text is read, and turns codes into variable ids once
 * members are stored.
 */
#include "Files/IO/JSON/IO_JSON_ReadNames.h"

#include "Files/Code/Code_Variable.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"

namespace json_reader {

int CNames::Id(QZObjectBase* object, int code) {
  if (code >= 0) return code;
  // Codes -1, -2 and -3 are indices 0, 1 and 2; an id once made is kept for later members of that
  // name.
  int& id = m_newIds[size_t(-1 - code)];
  if (id == VARIABLE_ID_NONE) id = Code_Variable_GetId(object, m_newNames[size_t(-1 - code)].c_str());
  return id;
}

int CNames::Lookup(const std::string& name) {
  int id = Code_Variable_FindId(name.c_str());
  if (id == VARIABLE_ID_NONE) id = Variable_BuiltIn_Find(name.c_str());
  if (id >= 0) return id;
  const auto [at, added] = m_newIndex.emplace(name, int(m_newNames.size()));
  if (added) {
    m_newNames.push_back(name);
    m_newIds.push_back(VARIABLE_ID_NONE);
  }
  return -1 - at->second;
}

}  // namespace json_reader
