/*
 * Tests the loading of libcurl at run time: the constructor tries a list of library names, and
 * either opens one and offers its functions or stays closed with an error. Both libcurl.so.4 and
 * libz.so.1 must be installed for the tests to pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/CurlLibrary.h"

namespace {

using Platform::Net::CurlLibrary;

TEST(CurlLibraryTest, opensTheFirstLibraryThatHasEveryEntryPoint) {
  const CurlLibrary library({"libtavrin-no-such-curl.so.4", "libcurl.so.4"});
  ASSERT_TRUE(library.ok()) << library.error();
  EXPECT_EQ(library.soname(), "libcurl.so.4");
  EXPECT_TRUE(library.error().empty());
  CURL* curl = library.easyInit();
  ASSERT_NE(curl, nullptr);
  // A libcurl too old for this option would answer with an error code, so CURLE_OK also shows that
  // the option is known.
  EXPECT_EQ(library.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "https"), CURLE_OK);
  library.easyCleanup(curl);
  EXPECT_STREQ(library.easyStrerror(CURLE_OK), "No error");
}

// A missing library, or one that is not libcurl, leaves it unopened with a reason naming the file.
TEST(CurlLibraryTest, failsWithAReasonNamingEachFileTried) {
  struct Case {
    const char* name;
    // An initializer_list does not own its names; the arrays behind these live as long as `cases`.
    std::initializer_list<const char*> sonames;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"missing", {"libtavrin-no-such-curl.so.4"}, {"libtavrin-no-such-curl.so.4"}},
      {"not libcurl", {"libz.so.1"}, {"libz.so.1: no curl_global_init"}},
      {"neither",
       {"libtavrin-no-such-curl.so.4", "libz.so.1"},
       {"libtavrin-no-such-curl.so.4", "libz.so.1: no"}},
      {"none named", {}, {"no library named"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurlLibrary library(c.sonames);
    EXPECT_FALSE(library.ok());
    EXPECT_TRUE(library.soname().empty());
    // Reasons add up over the names tried: with two bad names, both must appear in the error.
    for (const std::string& part : c.expected)
      EXPECT_NE(library.error().find(part), std::string::npos) << library.error();
  }
}

TEST(CurlLibraryTest, theSharedLibraryIsOpenedOnceAndInitialised) {
  const CurlLibrary* library = CurlLibrary::shared();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(CurlLibrary::shared(), library);
  EXPECT_TRUE(library->ok());
}

}  // namespace
