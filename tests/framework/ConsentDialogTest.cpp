// The consent dialog on the shipped template and configuration, the device
// country and language it reads, and the consent it stores.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads_analytics/QAds.h"
#include "ads_analytics/QAnalytics.h"
#include "engine/Application.h"
#include "engine/EventSystem.h"
#include "engine/Graphic.h"
#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "engine/RectTransform.h"
#include "engine/UITestDriver.h"
#include "framework/CountryCode.h"
#include "framework/GDPRConfig.h"
#include "framework/GDPRTranslationsProvider.h"
#include "framework/GDPRView.h"
#include "framework/QConfigs.h"
#include "framework/QGenericGDPR.h"
#include "platform/native/DeviceLocale.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

using engine::SystemLanguage;
using QMXEXT::CountryCode;
using QMXEXT::GDPRConfig;
using QMXEXT::GDPRTranslationsProvider;
using QMXEXT::GDPRView;
using QMXEXT::QGenericGDPR;

TEST(CountryCodeText, SplitsAtDashesAndUnderscoresInLowerCase) {
    struct Case {
        std::string text, language, country, region;
    };
    // Two parts fill language and country and a third fills region, so Hant lands in Country and
    // tw in Region. A lone language leaves both empty. Four parts match none of these forms and
    // give en and us instead.
    const std::vector<Case> cases = {
        {"en-US", "en", "us", ""},          {"pt_BR", "pt", "br", ""},   {"zh_Hant_TW", "zh", "hant", "tw"},
        {"xx-yy-zz-ww", "en", "us", ""},    {"de", "de", "", ""},        {"ES-mx", "es", "mx", ""},
    };
    for (const Case& c : cases) {
        CountryCode code(c.text);
        EXPECT_EQ(code.Language, c.language) << c.text;
        EXPECT_EQ(code.Country, c.country) << c.text;
        EXPECT_EQ(code.Region, c.region) << c.text;
    }
    EXPECT_EQ(CountryCode("es", "MX", "").GetCountryCode(), "es-mx");
    // The dash is written even when the country is empty, so callers comparing codes must expect
    // es- and not es.
    EXPECT_EQ(CountryCode("es", "", "").GetCountryCode(), "es-");
}

TEST(DeviceLocaleText, DropsCodesetAndModifierAndKnowsNoLocale) {
    auto parsed = platform::DeviceLocale::Parse("en_US.UTF-8");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->language, "en");
    EXPECT_EQ(parsed->country, "US");
    parsed = platform::DeviceLocale::Parse("sr_RS@latin");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->country, "RS");
    parsed = platform::DeviceLocale::Parse("pl");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->language, "pl");
    EXPECT_EQ(parsed->country, "");
    // C and POSIX name no language or country, and C.UTF-8 becomes C once its codeset is dropped,
    // so these give no result.
    for (const char* none : {"C", "POSIX", "", "C.UTF-8"}) EXPECT_FALSE(platform::DeviceLocale::Parse(none)) << none;
}

// Puts a test on an Android device with a Polish locale and its own data folder, and counts
// OnPolicyAccepted. That event is static and the handler captures the fixture, so the token must
// be given back in TearDown.
class ConsentDialogTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data = std::make_unique<testsupport::TempDataDir>();
        engine::Application::ResetForTests();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        // An unknown system language makes the choice of translation fall back to the device
        // locale.
        engine::Application::SetSystemLanguage(SystemLanguage::Unknown);
        engine::Screen::SetResolution(1080, 1920, 440);
        platform::DeviceLocale::SetOverride("pl_PL.UTF-8");
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        config = QMX::QConfigs::GetConfig<GDPRConfig>();
        // A failure here ends SetUp before the subscription; gtest then skips the test body but
        // still runs TearDown, with the token at 0.
        ASSERT_NE(config, nullptr) << "the shipped QMXConfigs/GDPRConfig";
        acceptedToken = QGenericGDPR::OnPolicyAccepted.Subscribe([this] { ++accepted; });
    }
    void TearDown() override {
        QGenericGDPR::OnPolicyAccepted.Unsubscribe(acceptedToken);
        data.reset();
        EngineTest::TearDown();
    }

    GDPRView* View() const {
        engine::GameObject* canvas = QGenericGDPR::ViewCanvas();
        return canvas ? canvas->GetComponent<GDPRView>() : nullptr;
    }

    // The screen point of the middle of a text's first link.
    static engine::Vector2 FirstLinkPoint(engine::Text* text) {
        const engine::ParsedText parsed = text->Parse();
        EXPECT_FALSE(parsed.links.empty());
        const auto rects = text->CharacterRects();
        // Takes the middle character of the link, so the point is clear of its ends: a link that
        // starts at character 10 and has 6 characters gives 10 + 6 / 2 = 13.
        const engine::Rect local = rects[parsed.links[0].firstCharacterIndex + parsed.links[0].characterCount / 2];
        engine::RectTransform* rt = text->rectTransform();
        const engine::Rect area = rt->rect();
        const engine::Vector3 bottomLeft = rt->GetWorldCorners()[0];
        // Subtracting area.x and area.y turns the character's local centre into an offset from the
        // lower left corner of the text, to which that corner's world position is added.
        return {bottomLeft.x + local.center().x - area.x, bottomLeft.y + local.center().y - area.y};
    }

    std::unique_ptr<testsupport::TempDataDir> data;
    GDPRConfig* config = nullptr;
    int accepted = 0;
    engine::EventToken acceptedToken = 0;
};

TEST_F(ConsentDialogTest, DeviceLocaleThroughTheProviderOfThePlatform) {
    platform::DeviceLocale::SetOverride("es_MX");
    auto first = QMXEXT::QNativeCountryCode::GetCountryCode();
    auto second = QMXEXT::QNativeCountryCode::GetCountryCode();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetCountryCode(), "es-mx");
    EXPECT_NE(&*first, &*second);
    EXPECT_EQ(second->GetCountryCode(), "es-mx");

    platform::DeviceLocale::SetFailure(true);  // a failing bridge gives no country, never an exception
    EXPECT_FALSE(QMXEXT::QNativeCountryCode::GetCountryCode());
    EXPECT_EQ(errors.size(), 1u);
    platform::DeviceLocale::SetFailure(false);

    engine::EngineReset::ResetAll();  // the provider is chosen again at first use
    // Changing the platform alone would leave the provider of the first use in place, hence the
    // reset. The override is set again after it, and the answer is still en-us, so on this
    // platform the device locale es_MX is not what is reported.
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    platform::DeviceLocale::SetOverride("es_MX");
    auto other = QMXEXT::QNativeCountryCode::GetCountryCode();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetCountryCode(), "en-us");
}

TEST_F(ConsentDialogTest, LanguageByTheSystemLanguageThenTheDeviceCode) {
    struct Case {
        SystemLanguage system;
        std::string force, locale, expected;
    };
    // A known system language decides by itself: Portuguese gives pt even on a pt_BR device, and
    // ChineseSimplified gives en. With Unknown the device code is tried in full, es_MX to es-mx,
    // then by language alone, fr_CA to fr, and ends at en for xx_YY. A forced code beats both, as
    // pt-br does on an en_US device.
    const std::vector<Case> cases = {
        {SystemLanguage::Polish, "", "pl_PL", "pl"},        {SystemLanguage::Spanish, "", "es_MX", "es"},
        {SystemLanguage::Portuguese, "", "pt_BR", "pt"},    {SystemLanguage::Unknown, "", "es_MX", "es-mx"},
        {SystemLanguage::Unknown, "", "pt_BR", "pt-br"},    {SystemLanguage::Portuguese, "pt-br", "en_US", "pt-br"},
        {SystemLanguage::Unknown, "", "fr_CA", "fr"},       {SystemLanguage::Unknown, "", "xx_YY", "en"},
        {SystemLanguage::ChineseSimplified, "", "zh_CN", "en"},
        {SystemLanguage::Unknown, "", "C", "en"},  // no device locale: English
        {SystemLanguage::Swedish, "", "", "sv"},
    };
    for (const Case& c : cases) {
        engine::Application::SetSystemLanguage(c.system);
        platform::DeviceLocale::SetOverride(c.locale.empty() ? "C" : c.locale);
        EXPECT_EQ(GDPRTranslationsProvider::GetTranslation(config, c.force).lang, c.expected) << c.locale << c.force;
    }
    // With translation off, or with no config at all, the answer is en; the second holds even when
    // pl is forced.
    config->enableTranslation = false;
    engine::Application::SetSystemLanguage(SystemLanguage::Polish);
    EXPECT_EQ(GDPRTranslationsProvider::GetTranslation(config, "").lang, "en");
    EXPECT_EQ(GDPRTranslationsProvider::GetTranslation(nullptr, "pl").lang, "en");
}

TEST_F(ConsentDialogTest, EveryLanguageKeepsTheLinksPlaceholdersAndAge) {
    const auto& all = GDPRTranslationsProvider::Translations();
    ASSERT_EQ(all.size(), 14u);
    // The expected text still contains {0}: the translations store a placeholder, and the view
    // fills in the colour of the links later.
    const std::string ad = "<link=" + GDPRTranslationsProvider::AD_PARTNERS_LINK() + "><color=#{0}><u>";
    const std::string privacy = "<link=" + GDPRTranslationsProvider::PRIVACY_POLICY_LINK() + "><color=#{0}><u>";
    const std::string terms = "<link=" + GDPRTranslationsProvider::TERMS_OF_USE_LINK() + "><color=#{0}><u>";
    EXPECT_EQ(GDPRTranslationsProvider::AD_PARTNERS_LINK(), "https://arvelle.example/privacy-policy#ad-partners");
    for (const auto& t : all) {
        EXPECT_NE(t.policy.find(ad), std::string::npos) << t.lang;
        // find returns npos, the largest value, when a link is absent, so an absent first link
        // fails the comparison as well as a wrong order. The tap test relies on this order when it
        // takes the first link of each text.
        EXPECT_LT(t.policy.find(ad), t.policy.find(privacy)) << t.lang;
        EXPECT_LT(t.footer.find(terms), t.footer.find(privacy)) << t.lang;
        EXPECT_NE(t.footer.find("16"), std::string::npos) << t.lang;
        EXPECT_FALSE(t.header.empty() || t.toggle.empty() || t.button.empty()) << t.lang;
        for (const std::string* text : {&t.policy, &t.footer}) {
            std::string filled = *text;
            for (size_t at; (at = filled.find("{0}")) != std::string::npos;) filled.replace(at, 3, "00FF00");
            const engine::ParsedText parsed = engine::ParseRichText(filled, engine::Color::white(), 30);
            EXPECT_EQ(parsed.links.size(), 2u) << t.lang;
            EXPECT_EQ(parsed.text.find('<'), std::string::npos) << t.lang;
        }
    }
    EXPECT_EQ(all.front().header, "We care about your privacy");
}

TEST_F(ConsentDialogTest, CountryOutsideTheListGivesConsentWithoutADialog) {
    platform::DeviceLocale::SetOverride("en_US");
    // Without a dialog there is no toggle to read, so this default is what the ads consent below
    // is taken from.
    config->defaultPersonalizedAdsValue = true;
    QGenericGDPR::Initialize();  // the check is off as shipped: the dialog opens
    EXPECT_NE(QGenericGDPR::ViewCanvas(), nullptr);
    // The first dialog has to be closed, since Initialize does nothing while one is open. Dispose
    // is not an acceptance: accepted ends at 1, raised by the second Initialize alone.
    QGenericGDPR::Dispose();
    config->enableCountryCheck = true;
    QGenericGDPR::Initialize();
    EXPECT_EQ(QGenericGDPR::ViewCanvas(), nullptr);
    EXPECT_EQ(QMX::QAnalytics::GetGDPRConsent(), std::optional<bool>(true));
    EXPECT_EQ(QMX::QAds::GetGDPRConsent(), std::optional<bool>(true));
    EXPECT_EQ(accepted, 1);
}

TEST_F(ConsentDialogTest, CountryTestIsASubstringOfTheList) {
    struct Case {
        std::string locale;
        bool required;
    };
    // "L" is part of "LV"; a locale without a country always requires the dialog.
    for (const Case& c : std::vector<Case>{{"pl_PL", true}, {"en_GI", true}, {"en_US", false}, {"de_CH", true},
                                           {"xx_L", true}, {"pl", true}, {"C", true}}) {
        platform::DeviceLocale::SetOverride(c.locale);
        // The country check is off as shipped, yet en_US answers false: this function looks at the
        // country alone, and the switch matters only to whether Initialize acts on it.
        EXPECT_EQ(QGenericGDPR::IsGDPRRequiredForCurrentCountry(), c.required) << c.locale;
    }
}

TEST_F(ConsentDialogTest, PolishDeviceGetsThePolishDialogWithItsLinkColour) {
    engine::Application::SetSystemLanguage(SystemLanguage::Polish);
    int shown = 0;
    QGenericGDPR::OnPolicyWindowShow.Subscribe([&] { ++shown; });
    QGenericGDPR::Initialize();
    GDPRView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(QGenericGDPR::IsInitialized());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(view->headerText.get()->text(), "Dbamy o Twoją prywatność");
    EXPECT_EQ(view->acceptPolicyButtonText.get()->text(), "OK");
    EXPECT_NE(view->mainText.get()->text().find("<color=#298CF5>"), std::string::npos);
    EXPECT_EQ(view->mainText.get()->font(), "Fonts/ArvelleSans");
    EXPECT_NE(view->mainText.get()->GetComponent<QMXEXT::Hyperlink>(), nullptr);
    EXPECT_NE(view->footerText.get()->GetComponent<QMXEXT::Hyperlink>(), nullptr);
    // The colour schemes paint their graphics.
    EXPECT_EQ(view->headerText.get()->color(), (engine::Color{0.93f, 0.94f, 0.96f, 1}));

    // The new colour reaches the texts through Refresh, where {1, 0, 0, 1} is written as FF0000.
    view->linkColor = {1, 0, 0, 1};
    view->Refresh("ja");
    EXPECT_EQ(view->headerText.get()->text(), GDPRTranslationsProvider::Translations()[5].header);
    EXPECT_EQ(view->footerText.get()->font(), "Fonts/ArvelleSansJP");
    for (engine::Text* t : {view->mainText.get(), view->footerText.get()}) {
        EXPECT_NE(t->text().find("<color=#FF0000>"), std::string::npos);
        EXPECT_EQ(t->text().find("{0}"), std::string::npos);
    }

    QGenericGDPR::Initialize();  // already open: nothing
    QGenericGDPR::Initialize(config->DialogTemplate());  // an error line
    // One error for two calls: Initialize without an argument is silent while a dialog is open,
    // but with a template it complains. Neither raises the show event again.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(shown, 1);
}

TEST_F(ConsentDialogTest, AcceptWithTheToggleOffRunsTheCallersHandlerBeforeTheDialogGoes) {
    // Joined before the dialog opens, so it runs before the dialog's own Dispose.
    bool dialogAliveInHandler = false;
    QGenericGDPR::OnPolicyAccepted.Subscribe([&] { dialogAliveInHandler = QGenericGDPR::ViewCanvas() != nullptr; });
    QGenericGDPR::Initialize();
    ASSERT_NE(View(), nullptr);
    ASSERT_TRUE(engine::UITestDriver::Tap("GDPRDialog(Clone)/Panel/AdsConsentToggle"));
    EXPECT_FALSE(View()->AdsConsentToggle());
    ASSERT_TRUE(engine::UITestDriver::Tap("GDPRDialog(Clone)/Panel/AcceptButton"));
    engine::Player::Step();
    EXPECT_TRUE(dialogAliveInHandler);
    EXPECT_EQ(accepted, 1);
    // The toggle governs the ads consent alone: accepting stores true for analytics and, with the
    // toggle off, false for ads.
    EXPECT_EQ(QMX::QAnalytics::GetGDPRConsent(), std::optional<bool>(true));
    EXPECT_EQ(QMX::QAds::GetGDPRConsent(), std::optional<bool>(false));
    EXPECT_EQ(QGenericGDPR::ViewCanvas(), nullptr);
    EXPECT_EQ(engine::UITestDriver::FindElement("GDPRDialog(Clone)"), nullptr);
    EXPECT_TRUE(errors.empty());

    QGenericGDPR::AcceptPolicy();  // no dialog: an error line, nothing more
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"[QGenericGDPR] Unable to accept policy, GDPR view is not initialized."});
}

TEST_F(ConsentDialogTest, ATapOnALinkOpensItsAddress) {
    QGenericGDPR::Initialize();
    ASSERT_NE(View(), nullptr);
    engine::Player::Step();
    // The footer is tapped first, so its first link, the terms of use, leads the list of opened
    // addresses; the first link of the main text, the ad partners, follows.
    engine::UITestDriver::TapAt(FirstLinkPoint(View()->footerText.get()));
    engine::UITestDriver::TapAt(FirstLinkPoint(View()->mainText.get()));
    EXPECT_EQ(engine::Application::openedURLs(),
              (std::vector<std::string>{GDPRTranslationsProvider::TERMS_OF_USE_LINK(),
                                        GDPRTranslationsProvider::AD_PARTNERS_LINK()}));
    // No value, as opposed to false: opening a link is neither acceptance nor refusal.
    EXPECT_EQ(QMX::QAnalytics::GetGDPRConsent(), std::nullopt);
}

TEST_F(ConsentDialogTest, StoredConsentWinsOverTheLegacyKeyWhichCountsOnlyWithoutOne) {
    config->gdprCustomPlayerPrefsKey = "LegacyPrivacyAccepted";
    config->personalizedAdsCustomPlayerPrefsKey = "LegacyAdsAccepted";
    EXPECT_FALSE(QGenericGDPR::IsPolicyAccepted());
    // Legacy keys hold 1 for accepted and 0 for refused. They are written after the first check,
    // so the change of answer comes from them and not from stored consent.
    engine::PlayerPrefs::SetInt("LegacyPrivacyAccepted", 1);
    engine::PlayerPrefs::SetInt("LegacyAdsAccepted", 0);
    EXPECT_TRUE(QGenericGDPR::IsPolicyAccepted());
    // The legacy 1 is taken over: after the check, analytics reports consent. The legacy 0 for ads
    // is answered as false but leaves no stored ads flag.
    EXPECT_EQ(QMX::QAnalytics::GetGDPRConsent(), std::optional<bool>(true));
    EXPECT_FALSE(QGenericGDPR::IsPersonalizedAdsAccepted());
    EXPECT_FALSE(QMX::QAds::ConsentFlagExist());

    // A stored refusal now exists, so the legacy 1 no longer counts, though the key itself is left
    // unchanged.
    QMX::QAnalytics::CollectSensitiveData(false);
    EXPECT_FALSE(QGenericGDPR::IsPolicyAccepted());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LegacyPrivacyAccepted"), 1);
}

TEST_F(ConsentDialogTest, BrokenSetUpsStoreNothing) {
    QGenericGDPR::Initialize(nullptr);
    // A plain object without a GDPRView. It and the null template each log one error, and in both
    // cases no canvas remains, no consent is stored and no acceptance is raised.
    engine::GameObject* bare = engine::GameObject::Create("NotADialog");
    QGenericGDPR::Initialize(bare);
    engine::Player::Step();
    EXPECT_EQ(QGenericGDPR::ViewCanvas(), nullptr);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(QMX::QAnalytics::ConsentFlagExist());
    EXPECT_EQ(accepted, 0);

    QMX::QConfigs::TryRemoveConfigs<GDPRConfig>();
    EXPECT_FALSE(QGenericGDPR::ValidateConfig());
    EXPECT_EQ(errors.back(), "[QGenericGDPR] Missing GDPR config (check QMXConfigs directory).");
}

// A first start opens the dialog; accepting stores consent; the next start,
// with the same data folder, asks nothing.
TEST_F(ConsentDialogTest, FirstStartAsksAndTheNextStartDoesNot) {
    // Both starts run the same steps, so the stored consent is what makes the second one skip
    // Initialize.
    auto boot = [] {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        if (!QGenericGDPR::IsPolicyAccepted()) QGenericGDPR::Initialize();
        engine::Player::Step();
    };
    boot();
    ASSERT_NE(engine::UITestDriver::FindElement("GDPRDialog(Clone)"), nullptr);
    ASSERT_TRUE(engine::UITestDriver::Tap("GDPRDialog(Clone)/Panel/AcceptButton"));
    engine::Player::Step();
    EXPECT_EQ(engine::UITestDriver::FindElement("GDPRDialog(Clone)"), nullptr);

    // Read before the reset and set again after it, so that the second start finds the consent
    // stored by the first; platform and locale are also set anew.
    const std::string folder = engine::Application::persistentDataPath();
    engine::EngineReset::ResetAll();  // the process ends; the data folder stays
    engine::Application::SetPersistentDataPath(folder);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    platform::DeviceLocale::SetOverride("pl_PL");
    boot();
    EXPECT_EQ(engine::UITestDriver::FindElement("GDPRDialog(Clone)"), nullptr);
    EXPECT_EQ(QMX::QAnalytics::GetGDPRConsent(), std::optional<bool>(true));
    EXPECT_EQ(QMX::QAds::GetGDPRConsent(), std::optional<bool>(true));  // the toggle starts on
}

}  // namespace
