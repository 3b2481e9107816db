// The operating-system queries: the language and region of the locale
// names the C library reads, the network judgement over interface lists,
// the DPI without a window system, the machine identifier against
// python3's hmac, the adapter map, and the pause event of one step.
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>

#include "Files/DS/DS_Map.h"
#include "Files/OS/OS_Device.h"
#include "Files/OS/OS_Queries.h"
#include "Linux/Linux_MachineId.h"
#include "Linux/Linux_System.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Services/ServicesTest.h"

namespace {

// Sets an environment variable for the length of a scope (null unsets it).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    if (old) m_old = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

class OSQueriesTest : public ServicesTest {};

struct CLocaleCase {
  const char* locale;
  const char* language;
  const char* region;
};

TEST_F(OSQueriesTest, LanguageAndRegionComeFromTheLocaleAsTheTableWritesThem) {
  const CLocaleCase kCases[] = {
      {"da_DK.UTF-8", "da", "DK"},
      {"dsb_DE.UTF-8", "dsb", "DE"},
      {"hsb_DE.UTF-8", "dsb", "DE"},  // the first pair of their shared id
      {"km_KH.UTF-8", "kh", "KH"},
      {"nb_NO.UTF-8", "no", "NO"},
      {"nn_NO", "no", "NO"},
      {"ca_ES@valencia", "ca", "ES"},
      {"EN_us", "en", "us"},
      {"fil", "fil", ""},
      {"C", "--", ""},
      {"C.UTF-8", "--", ""},
      {"POSIX", "--", ""},
      {"xx_YY", "--", "YY"},
      {"", "--", ""},
  };
  for (const CLocaleCase& c : kCases) {
    SCOPED_TRACE(c.locale);
    EXPECT_STREQ(OS_LanguageOfLocale(c.locale), c.language);
    char* region = OS_RegionOfLocale(c.locale);
    EXPECT_STREQ(region, c.region);
    QZ_FREE(region);
  }
}

TEST_F(OSQueriesTest, TheMessagesLocaleIsTheFirstOfLcAllLcMessagesAndLang) {
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
  EXPECT_EQ(Text("os_get_language()"), "--") << "unset";
  EXPECT_EQ(Text("os_get_region()"), "");
  setenv("LANG", "de_AT.UTF-8", 1);
  EXPECT_EQ(Text("os_get_language()"), "de");
  EXPECT_EQ(Text("os_get_region()"), "AT");
  setenv("LC_MESSAGES", "fr_CA.UTF-8", 1);
  EXPECT_EQ(Text("os_get_language()"), "fr");
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(Text("os_get_language()"), "ja");
  EXPECT_EQ(Text("os_get_region()"), "JP");
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(Text("os_get_language()"), "fr") << "an empty value is no choice";
}

TEST_F(OSQueriesTest, TheNetworkIsUpWhenAnInterfaceOtherThanLoopbackIsUpWithAnAddress) {
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  sockaddr packet{};
  packet.sa_family = AF_PACKET;
  auto interfaceOf = [](const char* name, unsigned flags, sockaddr* address) {
    ifaddrs i{};
    i.ifa_name = const_cast<char*>(name);
    i.ifa_flags = flags;
    i.ifa_addr = address;
    return i;
  };
  ifaddrs loopback = interfaceOf("lo", IFF_UP | IFF_LOOPBACK, reinterpret_cast<sockaddr*>(&v4));
  ifaddrs down = interfaceOf("eth0", 0, reinterpret_cast<sockaddr*>(&v4));
  ifaddrs noAddress = interfaceOf("eth1", IFF_UP, nullptr);
  ifaddrs linkOnly = interfaceOf("eth2", IFF_UP, &packet);
  ifaddrs wireless = interfaceOf("wlan0", IFF_UP, reinterpret_cast<sockaddr*>(&v6));
  loopback.ifa_next = &down;
  down.ifa_next = &noAddress;
  noAddress.ifa_next = &linkOnly;
  EXPECT_FALSE(LinuxSystem_AnyInterfaceConnected(&loopback));
  linkOnly.ifa_next = &wireless;
  EXPECT_TRUE(LinuxSystem_AnyInterfaceConnected(&loopback));
  EXPECT_FALSE(LinuxSystem_AnyInterfaceConnected(nullptr));
  const std::string answer = Text("os_is_network_connected()");
  EXPECT_TRUE(answer == "0" || answer == "1") << answer;
}

TEST_F(OSQueriesTest, WithoutAWindowSystemTheDisplayHas96Dpi) {
  EXPECT_EQ(OS_GetDPIX(), 96.0);
  EXPECT_EQ(OS_GetDPIY(), 96.0);
  EXPECT_EQ(OS_GetOrientation(), 0);
}

bool s_hasId = true;
bool FixedMachine(char* out, size_t capacity) {
  if (!s_hasId) return false;
  std::snprintf(out, capacity, "%s", "4c4c4544003d5a10804bb4c04f4e4d33");
  return true;
}

TEST_F(OSQueriesTest, TheMachineIdentifierIsAKeyedHashOfTheMachineId) {
  QZ_SKIP_UNLESS(tool_test::HaveTool("python3"), "python3 checks the hash");
  LinuxMachineIdSource saved = LinuxMachineId_SetSource(FixedMachine);
  char id[64];
  OS_GetMachineGuid(id, sizeof id);
  const std::string expected = Python(
      "import hmac, hashlib\n"
      "print(hmac.new(b'Quillory device identifier', b'4c4c4544003d5a10804bb4c04f4e4d33', hashlib.sha1)"
      ".hexdigest()[:32])\n");
  EXPECT_EQ(std::string(id) + "\n", expected);
  EXPECT_EQ(std::string(id).find("4c4c4544003d"), std::string::npos) << "the raw id never shows";
  s_hasId = false;
  OS_GetMachineGuid(id, sizeof id);
  EXPECT_STREQ(id, "NOT SUPPORTED");
  s_hasId = true;
  LinuxMachineId_SetSource(saved);
}

std::string MapText(int32_t map, const char* key) {
  RValue k = RValue_MakeUnset();
  RValue_CreateString(&k, key);
  const CDS_Map* m = DSMap_Get(map);
  const DSMapElement* e = m ? m->Find(&k) : nullptr;
  RValue_Release(&k);
  if (!e) return "(missing)";
  ScopedTextAccumulator text(64);
  RValue_AppendText(text.get(), &e->value);
  return text.text();
}

TEST_F(OSQueriesTest, TheInfoMapHoldsTheAdapterKeysTheDeviceIdAndTheWordSize) {
  LinuxMachineIdSource saved = LinuxMachineId_SetSource(FixedMachine);
  const std::string text = Text("os_get_info()");
  const int32_t map = std::atoi(text.c_str());
  char id[64];
  OS_GetMachineGuid(id, sizeof id);
  EXPECT_EQ(MapText(map, "udid"), id);
  EXPECT_EQ(MapText(map, "is64bit"), "0");
  EXPECT_EQ(MapText(map, "video_adapter_description"), "") << "no device in this test";
  for (const char* key : {"video_adapter_vendorid", "video_adapter_deviceid", "video_adapter_subsysid",
                          "video_adapter_revision", "video_adapter_dedicatedvideomemory",
                          "video_adapter_dedicatedsystemmemory", "video_adapter_sharedsystemmemory"})
    EXPECT_EQ(MapText(map, key), "0") << key;
  for (const char* key : {"video_d3d11_device", "video_d3d11_context", "video_d3d11_swapchain"})
    EXPECT_NE(MapText(map, key), "(missing)") << key;
  DSMap_Destroy(map);
  s_hasId = false;
  const int32_t without = std::atoi(Text("os_get_info()").c_str());
  EXPECT_EQ(MapText(without, "udid"), "(missing)") << "no id, no udid";
  DSMap_Destroy(without);
  s_hasId = true;
  LinuxMachineId_SetSource(saved);
}

TEST_F(OSQueriesTest, APauseRequestHoldsThePauseFlagForExactlyOneStep) {
  EXPECT_EQ(Text("os_is_paused()"), "0");
  PauseEvent_Request();
  EXPECT_EQ(Text("os_is_paused()"), "0") << "until the next step";
  PlatformServices_Step();
  EXPECT_EQ(Text("os_is_paused()"), "1");
  EXPECT_EQ(m_debug.Take(), "Pause event has been registered for this frame\n");
  PlatformServices_Step();
  EXPECT_EQ(Text("os_is_paused()"), "0");
  EXPECT_EQ(m_debug.Take(), "Pause event has been unregistered\n");
  PlatformServices_Step();
  EXPECT_EQ(m_debug.Take(), "");
}

}  // namespace
