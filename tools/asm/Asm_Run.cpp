// Assembled programs on the runner.
#include "tools/asm/Asm_Run.h"

#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Function/Function_Camera.h"
#include "Files/GC/GC.h"
#include "Files/GC/GC_Generation.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/GC/GCObjectContainer.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Runner_Functions.h"
#include "Files/Script/Table/Script_Class.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Support/Timing.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Files/Variable/Variable_BuiltIn_Names.h"

// An empty builtin table means nothing is set up yet, so repeated calls skip this whole group.
void AsmRun_Register() {
  if (g_BuiltinFunctions.count == 0) {
    Timing_Init();
    Code_Constant_Init();
    Variable_BuiltIn_Init();
    InitCameraFunctions();
    RegisterBuiltinFamilies();
  }
  int index;
  // The exception-hook functions are tested for by one of their own names, not by the count above,
  // so a table that was filled without them still gets them, and they are not registered twice.
  if (!Function_Find("@@try_hook@@", &index)) JS_InitFunctions();
}

void AsmRun_Start() {
  AsmRun_Register();
  GC_SetMultithreaded(false);
  GlobalObject_Create(0, true);
  GC_SetCreationGeneration(0);
}

// The builtins stay registered, so a later AsmRun_Start skips that part of the set-up.
void AsmRun_Stop() {
  JS_ResetExceptionState();
  GC_FreeAll();
}

CAsmResolver AsmRun_Resolver() {
  CAsmResolver resolver;
  resolver.function = [](const std::string& name) {
    int index;
    // An unknown builtin gives -1, since 0 is a valid index.
    return Function_Find(name.c_str(), &index) ? index : -1;
  };
  resolver.variable = [](int32_t instance, const std::string& name) {
    // Scope -6 only looks a name up among the built-in variables. In the other scopes an unknown
    // name is added, so a misspelt variable gets a new id, not an error.
    if (instance == -6) return Variable_BuiltIn_Find(name.c_str());
    return Code_Variable_FindOrAddName(name.c_str());
  };
  return resolver;
}

// The string table, code chunk and script table are process-wide, so keep one program installed at
// a time. The program is held by reference and must outlive this object.
CAsmInstalled::CAsmInstalled(const CAsmProgram& program, bool newFormat) : m_program(program) {
  Asm_BuildImage(program, newFormat, &m_image);
  const uint8_t* image = m_image.bytes.data();
  // These pointers lead into m_image.bytes, which must not be resized or replaced while the
  // program is installed.
  for (size_t at : m_image.strings) m_strings.push_back(reinterpret_cast<const char*>(image + at));
  VM_SetStringTable(m_strings.data(), static_cast<int>(m_strings.size()));
  g_CompiledCodeFlag = false;
  CCodeChunk chunk{image, m_image.bytes.size(), image + m_image.codeTable,
                   static_cast<int32_t>(program.functions.size()), newFormat};
  Code_SetChunk(&chunk);
  m_ok = Script_Load(image + m_image.scriptList, m_image.scriptListSize, image, m_image.bytes.size()) &&
         Script_Prepare();
}

CAsmInstalled::~CAsmInstalled() {
  Script_Free();
  Code_SetChunk(nullptr);
  VM_SetStringTable(nullptr, 0);
  g_CompiledCodeFlag = true;
}

bool CAsmInstalled::Call(const std::string& name, RValue* result, int argc, RValue* args) {
  // A function's position in the program is also its script's index. With duplicate names the
  // first one is run.
  for (size_t i = 0; i < m_program.functions.size(); ++i) {
    if (m_program.functions[i].name != name) continue;
    CScript* script = Script_Get(static_cast<int>(i));
    // A function whose script is absent or has no code also answers false.
    if (!script || !script->GetCode()) return false;
    VM_ExecScript(script->GetCode(), g_GlobalObject, g_GlobalObject, result, nullptr, argc, args, nullptr);
    return true;
  }
  return false;
}
