// Workshop items: install folders joining the save area's allow list,
// downloads kept inside the save area, maps and lists left alone when their
// index names none, the call results' events.
#include <gtest/gtest.h>

#include "Files/Code/Array.h"
#include "Files/Steam/Steam_UGC.h"
#include "Steam/SteamTest.h"

namespace steam_test {
namespace {

// The allow list's entries, newest first.
std::vector<std::string> AllowList() {
  std::vector<std::string> entries;
  for (const StringListNode* n = g_SaveAllowList; n; n = n->next) entries.push_back(n->text);
  return entries;
}

Arg ArrayOf(std::vector<Arg> items) {
  RefDynamicArrayOfRValue* array = Array_Create();
  // The length is set first, so that each index below has a slot to assign to.
  Array_SetLength(array, static_cast<int32_t>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) *Array_GetItem(array, static_cast<int32_t>(i)) = items[i].value;
  RValue v = RValue_MakeUnset();
  RValue_SetArray(&v, array);
  Arg arg(v);
  // Released only after the Arg is made from it; the other way round, the Arg would start from a
  // value already given up.
  RValue_Release(&v);
  return arg;
}

// One scripted item and the allow list it must lead to; empty entries mean that its folder is
// turned away. The name becomes part of the test's name, so it must be unique and hold no spaces
// or punctuation.
struct FolderCase {
  const char* name;
  std::string item;  // the item's JSON
  std::vector<std::string> entries;
};

class SteamAllowFolder : public SteamTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(SteamAllowFolder, OnlyAbsoluteWholeFoldersJoinTheAllowList) {
  StartReady(std::string("\"items\": {\"12\": ") + GetParam().item + "}");
  // Index -1 names no map, yet the answer is 1 and the folder still joins the list: joining does
  // not depend on a map being filled.
  EXPECT_EQ(Call("steam_ugc_get_item_install_info", {12.0, -1}).Real(), 1);
  EXPECT_EQ(Call("steam_ugc_get_item_install_info", {12.0, -1}).Real(), 1);  // twice: one entry
  EXPECT_EQ(AllowList(), GetParam().entries);
  // The message is counted as well, so neither the repeated call nor a refused folder may print
  // it.
  EXPECT_EQ(CountOf(Console().Text(), "Adding Workshop Item to whitelist"), GetParam().entries.size());
}

// Accepted folders gain a closing slash. State 6 has the bit of value 2, a legacy item: its
// "folder" names a file, so the folder around that file joins, and "item.bin" alone has none. The
// fake cuts the 603-character path to the size of the layer's buffer; a path that fills the buffer
// may be a cut one, so it is refused.
INSTANTIATE_TEST_SUITE_P(
    Folders, SteamAllowFolder,
    ::testing::Values(
        FolderCase{"Folder", "{\"state\": 5, \"folder\": \"/w/12\"}", {"/w/12/"}},
        FolderCase{"LegacyFile", "{\"state\": 6, \"folder\": \"/w/12/item.bin\"}", {"/w/12/"}},
        FolderCase{"LegacyFileWithoutFolder", "{\"state\": 6, \"folder\": \"item.bin\"}", {}},
        FolderCase{"Empty", "{\"state\": 4, \"folder\": \"\"}", {}},
        FolderCase{"Relative", "{\"state\": 4, \"folder\": \"w/12\"}", {}},
        FolderCase{"Root", "{\"state\": 4, \"folder\": \"/\"}", {}},
        FolderCase{"FillsTheBuffer", "{\"state\": 4, \"folder\": \"/w/" + std::string(600, 'x') + "\"}", {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SteamTest, AnAllowedItemFolderOpensNoFolderThatMerelyBeginsLikeIt) {
  StartReady("\"items\": {\"12\": {\"state\": 4, \"folder\": \"" + Root("w/12") + "\"}}");
  Call("steam_ugc_get_item_install_info", {12.0, -1});
  char path[FILE_PATH_CAPACITY];
  // The entry ends in "w/12/", which begins the first path but not the second, where "w/12" is
  // followed by a 3. Without the closing slash both would match.
  EXPECT_TRUE(File_ResolveSavePath(path, sizeof path, Root("w/12/mod.txt").c_str()));
  EXPECT_FALSE(File_ResolveSavePath(path, sizeof path, Root("w/123/mod.txt").c_str()));
}

TEST_F(SteamTest, StartUpAllowsTheSubscribedItemsFolders) {
  Start("{\"subscribed\": [12, 13], \"items\": {\"12\": {\"state\": 5, \"folder\": \"/w/12\"},"
        " \"13\": {\"state\": 5, \"folder\": \"/w/13\"}}}");
  // No step has run yet, so the folders were allowed during start-up itself. Item 13 was added
  // last and therefore stands first.
  EXPECT_NE(Console().Text().find("Found 2 subscribed items\n"), std::string::npos);
  EXPECT_EQ(AllowList(), (std::vector<std::string>{"/w/13/", "/w/12/"}));
}

TEST_F(SteamTest, InstallAndUpdateInfoFillAnExistingMapOnly) {
  // State 61 is 1 + 4 + 8 + 16 + 32. Only the bit of value 2 is missing, which is why legacy_item
  // and is_legacy are the flags expected to be 0 below.
  StartReady("\"items\": {\"12\": {\"state\": 61, \"folder\": \"/w/12\", \"size\": 300, \"downloaded\": 5,"
             " \"total\": 9}}");
  const int32_t map = DSMap_Create();
  // A key that neither builtin writes: it must be gone afterwards, which shows that the map is
  // emptied before it is filled.
  DSMap_AddReal(map, "stale", 1);
  EXPECT_EQ(Call("steam_ugc_get_item_install_info", {12.0, map}).Real(), 1);
  CMapCopy info = CopyMap(map);
  EXPECT_EQ(info.keys, Sorted({"size_on_disk", "legacy_item", "folder"}));
  EXPECT_EQ(info["size_on_disk"], "300");
  EXPECT_EQ(info["legacy_item"], "0");
  EXPECT_EQ(info["folder"], "/w/12");
  EXPECT_EQ(Call("steam_ugc_get_item_update_info", {12.0, map}).Real(), 1);
  info = CopyMap(map);
  EXPECT_EQ(info.keys, Sorted({"needs_update", "is_downloading", "bytes_downloaded", "bytes_total",
                                                 "is_legacy", "is_download_pending", "is_installed"}));
  // The flags are joined in the order written here, so the one 0 in "11011" is is_legacy.
  EXPECT_EQ(info["needs_update"] + info["is_downloading"] + info["is_legacy"] + info["is_download_pending"] +
                info["is_installed"],
            "11011");
  // The script has no item 99, so the client has no install info and the answer is 0. The map is
  // emptied all the same, and the previous call's keys do not linger.
  EXPECT_EQ(Call("steam_ugc_get_item_install_info", {99.0, map}).Real(), 0);
  EXPECT_TRUE(CopyMap(map).keys.empty());  // cleared, nothing added
  EXPECT_EQ(Call("steam_ugc_get_item_install_info", {12.0, 4242}).Real(), 1);  // names no map: left alone
}

TEST_F(SteamTest, UpdateProgressNamesItsStatusAndLeavesBadMapsAlone) {
  StartReady("\"update_progress\": [3, 40, 100]");
  // The answer is 1 for an index that names no map, since the client was still asked; 1 here does
  // not mean that a map was filled.
  EXPECT_EQ(Call("steam_ugc_get_item_update_progress", {1.0, -1}).Real(), 1);
  EXPECT_EQ(Call("steam_ugc_get_item_update_progress", {1.0, 4242}).Real(), 1);
  const int32_t map = DSMap_Create();
  EXPECT_EQ(Call("steam_ugc_get_item_update_progress", {1.0, map}).Real(), 1);
  const CMapCopy progress = CopyMap(map);
  EXPECT_EQ(progress.keys, Sorted({"status_code", "status_string", "bytes_processed", "bytes_total"}));
  EXPECT_EQ(progress["status_string"], "UploadingContent");
  EXPECT_EQ(progress["bytes_processed"], "40");
}

TEST_F(SteamTest, SubscribedItemsFillAnExistingList) {
  // 4294967296 is 2 to the power 32 and would become 0 in 32 bits, so it shows that ids stay
  // 64-bit integers on their way into the list.
  StartReady("\"subscribed\": [12, 4294967296]");
  EXPECT_EQ(Call("steam_ugc_num_subscribed_items", {}).Real(), 2);
  // Two items are subscribed, but without a list to put them in the answer is 0, not 2.
  EXPECT_EQ(Call("steam_ugc_get_subscribed_items", {-1}).Real(), 0);
  EXPECT_EQ(Call("steam_ugc_get_subscribed_items", {4242}).Real(), 0);
  const int32_t list = DSList_Create();
  EXPECT_EQ(Call("steam_ugc_get_subscribed_items", {list}).Real(), 2);
  EXPECT_EQ(ListText(list), "[i:12,i:4294967296]");
}

TEST_F(SteamTest, WithNoSubscriptionsTheListIsClearedAndTheAnswerIsZero) {
  StartReady("");
  const int32_t list = DSList_Create();
  // An old entry, which must disappear even though there is nothing to put in its place.
  DSList_AddInt64(list, 5);
  EXPECT_EQ(Call("steam_ugc_get_subscribed_items", {list}).Real(), 0);
  EXPECT_EQ(ListText(list), "[]");
}

TEST_F(SteamTest, TagsAreTheArraysTextsAndNoTextsMakeNoCall) {
  StartReady("");
  ClearLog();
  // Numbers are not turned into text. An array with no text in it counts as having no tags, and
  // the client must not be called, or it would receive an empty list.
  EXPECT_EQ(Call("steam_ugc_set_item_tags", {3.0, ArrayOf({1, 2})}).Real(), 0);
  EXPECT_EQ(Call("steam_ugc_set_item_tags", {3.0, "notarray"}).Real(), 0);
  EXPECT_EQ(CallLog(), "");
  EXPECT_EQ(Call("steam_ugc_set_item_tags", {3.0, ArrayOf({"a", 1, "b"})}).Real(), 1);
  EXPECT_EQ(CallLog(), "SetItemTags(3, a,b)\n");
}

TEST_F(SteamTest, DownloadsStayInsideTheSaveArea) {
  StartReady("");
  ClearLog();
  // Four ways to miss the save area: climbing out, an absolute path, climbing out after entering a
  // folder, and no name at all. Each must be refused before the client is called, so the log stays
  // empty.
  EXPECT_EQ(Call("steam_ugc_download", {99.0, "../outside.bin"}).Real(), -1);
  EXPECT_EQ(Call("steam_ugc_download", {99.0, "/tmp/abs.bin"}).Real(), -1);
  EXPECT_EQ(Call("steam_ugc_download", {99.0, "mods/../../x.bin"}).Real(), -1);
  EXPECT_EQ(Call("steam_ugc_download", {99.0, ""}).Real(), -1);
  EXPECT_EQ(CallLog(), "");
  const double id = Call("steam_ugc_download", {99.0, "mods/a.bin"}).Real();
  EXPECT_GE(id, 0);
  // The client gets the full path inside the save area, whereas the event further down gives the
  // game back the relative name it passed in.
  EXPECT_EQ(CallLog().find("UGCDownloadToLocation(99, " + Save("mods/a.bin") + ", 0)\n"), 0u) << CallLog();
  Step();
  const auto downloads = EventsOf("ugc_download");
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0].keys,
            Sorted({"id", "event_type", "result", "original_filename", "dest_filename", "ugc_handle"}));
  EXPECT_EQ(downloads[0]["id"], std::to_string(int(id)));
  EXPECT_EQ(downloads[0]["dest_filename"], "mods/a.bin");
  EXPECT_EQ(downloads[0]["original_filename"], "original.bin");
  EXPECT_EQ(downloads[0]["ugc_handle"], "i:99");
}

TEST_F(SteamTest, ItemCallbacksOfAnotherApplicationAreIgnored) {
  // The later "steps" key replaces StartReady's, so its first list makes the statistics ready and
  // the second runs below. Of the five callbacks in it, the first and last carry app 7 and must
  // leave no trace.
  StartReady(
      "\"items\": {\"12\": {\"state\": 4, \"folder\": \"/w/12\"}},"
      " \"steps\": [[{\"callback\": 1101}], [{\"callback\": 3405, \"app_id\": 7, \"file\": 12},"
      " {\"callback\": 3405, \"file\": 12}, {\"callback\": 1321, \"file\": 12}, {\"callback\": 1322, \"file\": 12},"
      " {\"callback\": 1321, \"app_id\": 7, \"file\": 13}]]");
  Console().Clear();
  Step();
  // The install message prints the id in hexadecimal, so item 12 shows as c; the other two print
  // it in decimal.
  EXPECT_EQ(Console().Text(),
            "SteamUGC - an item was installed (c)\nAdding Workshop Item to whitelist: /w/12\n"
            "Steam UGC - an item was subscribed (12)\nSteam UGC - an item was unsubscribed (12)\n");
  ASSERT_EQ(Events().size(), 3u);
  EXPECT_EQ(Events()[0].map.keys, Sorted({"event_type", "published_file_id"}));
  EXPECT_EQ(Events()[0].map["event_type"], "ugc_item_installed");
  EXPECT_EQ(Events()[1].map["event_type"], "ugc_item_subscribed");
  EXPECT_EQ(Events()[2].map["published_file_id"], "i:12");
  EXPECT_EQ(AllowList(), std::vector<std::string>{"/w/12/"});
}

TEST_F(SteamTest, CallResultsPostTheirMapsWithTheirIds) {
  // The owner 81604378625 is 19 times 2 to the power 32, plus 1. Its low 32 bits are therefore 1,
  // the account id expected below. The first SubscribeItem result is made to fail in transit.
  StartReady("\"items\": {\"12\": {\"title\": \"Hat\", \"tags\": \"a,b\", \"owner\": 81604378625, \"score\": 0.5}},"
             " \"io_failures\": {\"SubscribeItem\": 1}");
  const double create = Call("steam_ugc_create_item", {480, 0}).Real();
  const double details = Call("steam_ugc_request_item_details", {12.0, 60}).Real();
  const double subscribe = Call("steam_ugc_subscribe_item", {12.0}).Real();
  const double submit = Call("steam_ugc_submit_item_update", {5.0, "note"}).Real();
  // All four results arrive in this one step, so the ids are what ties each event to the call that
  // caused it.
  Step();
  const auto created = EventsOf("ugc_create_item");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0]["id"], std::to_string(int(create)));
  EXPECT_EQ(created[0]["legal_agreement_required"], "1");
  EXPECT_EQ(created[0]["published_file_id"], "i:1001");
  const auto item = EventsOf("ugc_item_details");
  ASSERT_EQ(item.size(), 1u);
  EXPECT_EQ(item[0]["id"], std::to_string(int(details)));
  EXPECT_EQ(item[0]["title"], "Hat");
  EXPECT_EQ(item[0]["account_id_owner"], "1");
  EXPECT_EQ(item[0]["steam_id_owner"], "i:81604378625");
  EXPECT_EQ(item[0]["score"], "0.5");
  // The sum is 30 keys. It has to change whenever a field is added to or taken from the details.
  EXPECT_EQ(item[0].keys.size(), 2u + 1 + 1 + 27 - 1);  // id, event_type, result, cached_data, the table (its "result" shared)
  const auto subscribed = EventsOf("ugc_subscribe_item");
  ASSERT_EQ(subscribed.size(), 1u);
  EXPECT_EQ(subscribed[0]["id"], std::to_string(int(subscribe)));
  EXPECT_EQ(subscribed[0]["result"], "0");  // IO failure
  EXPECT_EQ(EventsOf("ugc_update_item")[0]["id"], std::to_string(int(submit)));
}

TEST_F(SteamTest, AQueryListsItsResultsAndIsReleased) {
  StartReady("\"steam_id\": 81604378625, \"query_results\": [{\"id\": 1, \"title\": \"One\"}, {\"id\": 2, \"title\": \"Two\"}]");
  ClearLog();
  Result query = Call("steam_ugc_create_query_user", {0, 0, 0, 1});
  EXPECT_EQ(query.Kind(), uint32_t(RVK_INT64));
  // The account is 1, the low 32 bits of the scripted steam_id. The layer itself supplies creator
  // 0 and consumer 480, and the page comes last.
  EXPECT_NE(CallLog().find("CreateQueryUserUGCRequest(1, 0, 0, 0, 0, 480, 1)"), std::string::npos) << CallLog();
  Result all = Call("steam_ugc_create_query_all_ex", {3, 4, 2, 8, 9});
  // The page, 2, is the builtin's third argument but the client's last, after the creator 8 and
  // the consumer 9.
  EXPECT_NE(CallLog().find("CreateQueryAllUGCRequest(3, 4, 8, 9, 2)"), std::string::npos) << CallLog();
  EXPECT_EQ(Call("steam_ugc_query_add_required_tag", {RValue(*query.get()), "hats"}).Real(), 1);
  const double id = Call("steam_ugc_send_query", {RValue(*query.get())}).Real();
  Step();
  const auto results = EventsOf("ugc_query");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["id"], std::to_string(int(id)));
  EXPECT_EQ(results[0]["num_results"], "2");
  // The closing semicolon keeps "i:1" from matching a longer id that begins with 1.
  EXPECT_NE(results[0]["results_list"].find("published_file_id=i:1;"), std::string::npos) << results[0]["results_list"];
  EXPECT_NE(results[0]["results_list"].find("title=Two;"), std::string::npos);
  // The handle must be given back once the results are read, since the client keeps a query until
  // it is released.
  EXPECT_NE(CallLog().find("ReleaseQueryUGCRequest(" + std::to_string(query->i64) + ")"), std::string::npos);
}

}  // namespace
}  // namespace steam_test
