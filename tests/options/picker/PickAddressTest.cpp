/*
 * Checks the two functions between a selection page and a download: one takes a picture name out
 * of an address the page navigates to, the other turns a name into an address below the site's
 * images/fill_blank_bkg/ folder. Each has a table of inputs and expected results, in which a
 * refusal means that no value is returned.
 */
#include "options/picker/PickAddress.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct PickCase {
    const char* navigation;
    std::optional<QString> name;
};

// GoogleTest finds this by argument-dependent lookup and prints the navigation for a failing case.
void PrintTo(const PickCase& pick, std::ostream* out)
{
    *out << pick.navigation;
}

class PickedName : public ::testing::TestWithParam<PickCase> { };

TEST_P(PickedName, TakesEverythingAfterTheFirstMarkerUnlessTheAddressStartsWithIt)
{
    EXPECT_EQ(pickedPictureName(QUrl(QString::fromUtf8(GetParam().navigation))), GetParam().name);
}

// The name is percent-decoded and not judged here: "..%2Fsecret.jpg" comes out as "../secret.jpg",
// and it is pictureOnSite() that refuses it, as the second table shows.
INSTANTIATE_TEST_SUITE_P(Navigations, PickedName,
    ::testing::Values(PickCase { "http://site.test/select_bkg_img:sea.jpg", QStringLiteral("sea.jpg") },
        PickCase { "http://site.test/a/select_bkg_img:two%20words.png", QStringLiteral("two words.png") },
        PickCase { "http://site.test/select_bkg_img:a.jpg?select_bkg_img:b.jpg",
            QStringLiteral("a.jpg?select_bkg_img:b.jpg") },
        PickCase { "http://site.test/select_bkg_img:..%2Fsecret.jpg", QStringLiteral("../secret.jpg") },
        PickCase { "select_bkg_img:sea.jpg", std::nullopt },
        PickCase { "http://site.test/sel_fill_blank_img.php?clang=1033", std::nullopt }));

struct SiteCase {
    const char* site;
    const char* name;
    const char* address; // empty: the name is refused
};

void PrintTo(const SiteCase& site, std::ostream* out)
{
    *out << site.site << " + " << site.name;
}

class PictureOnSite : public ::testing::TestWithParam<SiteCase> { };

TEST_P(PictureOnSite, StaysInThePictureFolderOfTheSameHost)
{
    const auto address = pictureOnSite(QUrl(QString::fromUtf8(GetParam().site)), QString::fromUtf8(GetParam().name));
    if (*GetParam().address == '\0') {
        EXPECT_FALSE(address.has_value());
        return;
    }
    ASSERT_TRUE(address.has_value());
    // The fully encoded form is compared because other forms may show a character such as %20
    // decoded.
    EXPECT_EQ(address->toString(QUrl::FullyEncoded), QString::fromUtf8(GetParam().address));
    // With "@evil.test:80" as the name, site.test must stay the host and not become the user part
    // of another address.
    EXPECT_EQ(address->host(), QUrl(QString::fromUtf8(GetParam().site)).host());
}

// "?", "#" and "%" in a name become %3F, %23 and %25, so they start no query or fragment; names
// with a slash, a backslash or a line break, the name ".." and the empty name are refused.
INSTANTIATE_TEST_SUITE_P(Names, PictureOnSite,
    ::testing::Values(SiteCase { "http://site.test/", "sea.jpg", "http://site.test/images/fill_blank_bkg/sea.jpg" },
        SiteCase { "https://site.test/sub", "sea.jpg", "https://site.test/sub/images/fill_blank_bkg/sea.jpg" },
        SiteCase {
            "http://site.test/", "a b?c=1#d%.jpg", "http://site.test/images/fill_blank_bkg/a%20b%3Fc=1%23d%25.jpg" },
        SiteCase { "http://site.test/", "@evil.test:80", "http://site.test/images/fill_blank_bkg/@evil.test:80" },
        SiteCase { "http://site.test/", "../secret.jpg", "" }, SiteCase { "http://site.test/", "..", "" },
        SiteCase { "http://site.test/", "a/b.jpg", "" }, SiteCase { "http://site.test/", "a\\b.jpg", "" },
        SiteCase { "http://site.test/", "a\nb.jpg", "" }, SiteCase { "http://site.test/", "", "" }));

} // namespace
