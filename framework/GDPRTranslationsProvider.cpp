/*
 * Builds the consent dialog's texts once, with the link addresses already written into them, and
 * picks one language's row for the view. The settings are read on the first call that needs an
 * address; the table is built from them and kept for the life of the program, so references handed
 * out stay valid. Selection falls from the system language to the device locale to English and
 * always yields a row. The link colour stays open as a placeholder, which GDPRView::Refresh fills
 * in whenever it writes the texts.
 */
#include "framework/GDPRTranslationsProvider.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/CountryCode.h"
#include "framework/GDPRConfig.h"

namespace QMXEXT {
namespace {
using engine::SystemLanguage;

// Defaults that hold field by field: a key that the settings file leaves out, or gives as
// something other than text, keeps the address written here.
struct Links {
    std::string adPartners = "https://arvelle.example/privacy-policy#ad-partners";
    std::string privacyPolicy = "https://arvelle.example/privacy-policy";
    std::string termsOfUse = "https://arvelle.example/terms-of-use";
};

// The lambda runs once, on the first call, and its result is kept, so a changed settings file has
// no effect until the program starts again.
const Links& LinkSettings() {
    static const Links links = [] {
        Links l;
        std::optional<std::string> text = engine::Resources::LoadText("Settings/GDPRLinks");
        // With exceptions switched off by the last argument, malformed text gives a discarded
        // value instead of throwing. That value, the null made for a missing file, and a valid
        // array or number all fail is_object(), so the one check below covers them.
        nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!j.is_object()) {
            engine::Debug::LogWarning("GDPRTranslationsProvider: Settings/GDPRLinks is missing or not an object; the built-in addresses are used");
            return l;
        }
        // Overwrites a default only when the key is there and holds text. contains() comes first
        // because j[key] on a non-const object would add a missing key. With just
        // TERMS_OF_USE_LINK set to "X", the terms address becomes X and the other two stay built
        // in; an empty text still counts as text and replaces the default.
        auto read = [&](const char* key, std::string& into) {
            if (j.contains(key) && j[key].is_string()) into = j[key].get<std::string>();
        };
        read("AD_PARTNERS_LINK", l.adPartners);
        read("PRIVACY_POLICY_LINK", l.privacyPolicy);
        read("TERMS_OF_USE_LINK", l.termsOfUse);
        return l;
    }();
    return links;
}

// Address and text are joined in unescaped. The {0} survives into the table because the link
// colour belongs to the view: GDPRView::Refresh later swaps in six hex digits. It replaces every
// {0} in the policy and footer, so an address containing that sequence would be altered too.
std::string Link(const std::string& address, const std::string& text) {
    return "<link=" + address + "><color=#{0}><u>" + text + "</u></color></link>";
}

// Rows follow the field order of GDPRTranslation: code, system language, header, policy, footer,
// toggle, button. English has to stay first, since front() is both default and fallback. Codes are
// lower case and compared exactly, also against the font keys in GDPRView. Only policy and footer
// may use Link, as Refresh fills in the colour in just those two. The footers mention the OK
// button by its label, so the two change together. The es-mx and pt-br rows carry Unknown, which
// leaves them to be found by code alone.
std::vector<GDPRTranslationsProvider::GDPRTranslation> Build() {
    const std::string A = LinkSettings().adPartners, P = LinkSettings().privacyPolicy, T = LinkSettings().termsOfUse;
    // clang-format off
    return {
        {"en", SystemLanguage::English, "We care about your privacy",
         "I hereby consent to the usage and disclosure of my personal data (including device information and my preferences) to " + Link(A, "advertising network companies") + " for the purpose of serving targeted advertisements to me in the game. I understand that I can withdraw this consent at any time within the game Settings, as also described in our " + Link(P, "Privacy Policy") + ".",
         "By clicking OK above, you agree to be bound by our " + Link(T, "Terms of Use") + " and our " + Link(P, "Privacy Policy") + " and you affirm that you are older than 16.",
         "I Accept", "OK"},
        {"pl", SystemLanguage::Polish, "Dbamy o Twoją prywatność",
         "Niniejszym wyrażam zgodę na wykorzystywanie i ujawnianie moich danych osobowych (w tym informacji o urządzeniu i moich preferencji) " + Link(A, "firmom z sieci reklamowych") + " w celu wyświetlania mi w grze reklam dopasowanych do moich zainteresowań. Rozumiem, że mogę w każdej chwili wycofać tę zgodę w Ustawieniach gry, jak opisano również w naszej " + Link(P, "Polityce prywatności") + ".",
         "Klikając OK powyżej, zgadzasz się przestrzegać naszych " + Link(T, "Warunków użytkowania") + " i naszej " + Link(P, "Polityki prywatności") + " oraz potwierdzasz, że masz więcej niż 16 lat.",
         "Akceptuję", "OK"},
        {"it", SystemLanguage::Italian, "Teniamo alla tua privacy",
         "Con la presente acconsento all'utilizzo e alla divulgazione dei miei dati personali (incluse le informazioni sul dispositivo e le mie preferenze) alle " + Link(A, "società di reti pubblicitarie") + " allo scopo di mostrarmi pubblicità mirata nel gioco. Sono consapevole di poter revocare questo consenso in qualsiasi momento dalle Impostazioni del gioco, come descritto anche nella nostra " + Link(P, "Informativa sulla privacy") + ".",
         "Facendo clic su OK qui sopra, accetti di essere vincolato dai nostri " + Link(T, "Termini di utilizzo") + " e dalla nostra " + Link(P, "Informativa sulla privacy") + " e dichiari di avere più di 16 anni.",
         "Accetto", "OK"},
        {"es", SystemLanguage::Spanish, "Nos importa tu privacidad",
         "Por la presente doy mi consentimiento para el uso y la divulgación de mis datos personales (incluida la información del dispositivo y mis preferencias) a " + Link(A, "empresas de redes publicitarias") + " con el fin de mostrarme publicidad personalizada en el juego. Entiendo que puedo retirar este consentimiento en cualquier momento en los Ajustes del juego, como también se describe en nuestra " + Link(P, "Política de privacidad") + ".",
         "Al hacer clic en OK arriba, aceptas quedar vinculado por nuestras " + Link(T, "Condiciones de uso") + " y nuestra " + Link(P, "Política de privacidad") + " y afirmas que tienes más de 16 años.",
         "Acepto", "OK"},
        {"es-mx", SystemLanguage::Unknown, "Nos importa tu privacidad",
         "Por medio de la presente doy mi consentimiento para el uso y la divulgación de mis datos personales (incluida la información de mi dispositivo y mis preferencias) a " + Link(A, "empresas de redes de publicidad") + " con el propósito de mostrarme anuncios personalizados en el juego. Entiendo que puedo retirar este consentimiento en cualquier momento desde la Configuración del juego, como también se describe en nuestro " + Link(P, "Aviso de privacidad") + ".",
         "Al dar clic en OK arriba, aceptas sujetarte a nuestros " + Link(T, "Términos de uso") + " y a nuestro " + Link(P, "Aviso de privacidad") + " y confirmas que eres mayor de 16 años.",
         "Acepto", "OK"},
        {"ja", SystemLanguage::Japanese, "お客様のプライバシーを大切にしています",
         "私は、ゲーム内でターゲット広告を表示する目的で、私の個人データ（デバイス情報および私の設定を含む）が" + Link(A, "広告ネットワーク企業") + "に使用および開示されることに同意します。私は、この同意をゲームの設定からいつでも撤回できることを理解しています。これは当社の" + Link(P, "プライバシーポリシー") + "にも記載されています。",
         "上の OK をクリックすることで、お客様は当社の" + Link(T, "利用規約") + "および" + Link(P, "プライバシーポリシー") + "に拘束されることに同意し、16 歳を超えていることを表明したものとみなされます。",
         "同意します", "OK"},
        {"fr", SystemLanguage::French, "Votre vie privée nous tient à cœur",
         "J'accepte par la présente l'utilisation et la communication de mes données personnelles (y compris les informations sur mon appareil et mes préférences) aux " + Link(A, "sociétés de réseaux publicitaires") + " dans le but de me proposer des publicités ciblées dans le jeu. Je comprends que je peux retirer ce consentement à tout moment dans les Paramètres du jeu, comme décrit également dans notre " + Link(P, "Politique de confidentialité") + ".",
         "En cliquant sur OK ci-dessus, vous acceptez d'être lié par nos " + Link(T, "Conditions d'utilisation") + " et notre " + Link(P, "Politique de confidentialité") + " et vous affirmez avoir plus de 16 ans.",
         "J'accepte", "OK"},
        {"de", SystemLanguage::German, "Deine Privatsphäre ist uns wichtig",
         "Hiermit willige ich in die Nutzung und Weitergabe meiner personenbezogenen Daten (einschließlich Geräteinformationen und meiner Präferenzen) an " + Link(A, "Werbenetzwerk-Unternehmen") + " ein, damit mir im Spiel gezielte Werbung angezeigt werden kann. Mir ist bewusst, dass ich diese Einwilligung jederzeit in den Einstellungen des Spiels widerrufen kann, wie auch in unserer " + Link(P, "Datenschutzerklärung") + " beschrieben.",
         "Durch Klicken auf OK oben erklärst du dich mit unseren " + Link(T, "Nutzungsbedingungen") + " und unserer " + Link(P, "Datenschutzerklärung") + " einverstanden und bestätigst, dass du älter als 16 Jahre bist.",
         "Ich stimme zu", "OK"},
        {"ko", SystemLanguage::Korean, "당사는 귀하의 개인정보를 소중히 여깁니다",
         "본인은 게임 내에서 맞춤형 광고를 제공할 목적으로 본인의 개인 데이터(기기 정보 및 본인의 설정 포함)를 " + Link(A, "광고 네트워크 회사") + "에 사용 및 공개하는 데 동의합니다. 본인은 당사의 " + Link(P, "개인정보 처리방침") + "에도 설명된 바와 같이 게임 설정에서 언제든지 이 동의를 철회할 수 있음을 이해합니다.",
         "위의 OK를 클릭하면 당사의 " + Link(T, "이용 약관") + " 및 " + Link(P, "개인정보 처리방침") + "에 동의하고 16세보다 나이가 많음을 확인하는 것입니다.",
         "동의합니다", "OK"},
        {"pt", SystemLanguage::Portuguese, "Preocupamo-nos com a sua privacidade",
         "Pelo presente, consinto a utilização e a divulgação dos meus dados pessoais (incluindo informações do dispositivo e as minhas preferências) a " + Link(A, "empresas de redes de publicidade") + " com a finalidade de me apresentarem publicidade direcionada no jogo. Compreendo que posso retirar este consentimento a qualquer momento nas Definições do jogo, conforme também descrito na nossa " + Link(P, "Política de Privacidade") + ".",
         "Ao clicar em OK acima, concorda em ficar vinculado aos nossos " + Link(T, "Termos de Utilização") + " e à nossa " + Link(P, "Política de Privacidade") + " e afirma ter mais de 16 anos.",
         "Aceito", "OK"},
        {"pt-br", SystemLanguage::Unknown, "Nós nos importamos com a sua privacidade",
         "Por meio deste, autorizo o uso e a divulgação dos meus dados pessoais (incluindo informações do dispositivo e minhas preferências) para " + Link(A, "empresas de redes de publicidade") + " com a finalidade de exibir anúncios direcionados para mim no jogo. Entendo que posso retirar este consentimento a qualquer momento nas Configurações do jogo, conforme também descrito em nossa " + Link(P, "Política de Privacidade") + ".",
         "Ao clicar em OK acima, você concorda em se vincular aos nossos " + Link(T, "Termos de Uso") + " e à nossa " + Link(P, "Política de Privacidade") + " e afirma que tem mais de 16 anos.",
         "Eu aceito", "OK"},
        {"ru", SystemLanguage::Russian, "Мы заботимся о вашей конфиденциальности",
         "Настоящим я даю согласие на использование и передачу моих персональных данных (включая информацию об устройстве и мои предпочтения) " + Link(A, "компаниям рекламных сетей") + " с целью показа мне в игре таргетированной рекламы. Я понимаю, что могу отозвать это согласие в любое время в настройках игры, как также описано в нашей " + Link(P, "Политике конфиденциальности") + ".",
         "Нажимая OK выше, вы соглашаетесь соблюдать наши " + Link(T, "Условия использования") + " и нашу " + Link(P, "Политику конфиденциальности") + " и подтверждаете, что вам больше 16 лет.",
         "Я принимаю", "OK"},
        {"nb", SystemLanguage::Norwegian, "Vi bryr oss om personvernet ditt",
         "Jeg samtykker herved til bruk og utlevering av mine personopplysninger (inkludert enhetsinformasjon og mine preferanser) til " + Link(A, "annonsenettverksselskaper") + " med det formål å vise meg målrettede annonser i spillet. Jeg forstår at jeg når som helst kan trekke tilbake dette samtykket i spillets innstillinger, slik det også er beskrevet i vår " + Link(P, "personvernerklæring") + ".",
         "Ved å klikke OK ovenfor godtar du å være bundet av våre " + Link(T, "vilkår for bruk") + " og vår " + Link(P, "personvernerklæring") + ", og du bekrefter at du er eldre enn 16 år.",
         "Jeg godtar", "OK"},
        {"sv", SystemLanguage::Swedish, "Vi värnar om din integritet",
         "Jag samtycker härmed till att mina personuppgifter (inklusive enhetsinformation och mina preferenser) används och lämnas ut till " + Link(A, "annonsnätverksföretag") + " i syfte att visa riktade annonser för mig i spelet. Jag förstår att jag när som helst kan återkalla detta samtycke i spelets inställningar, vilket också beskrivs i vår " + Link(P, "integritetspolicy") + ".",
         "Genom att klicka på OK ovan godkänner du att vara bunden av våra " + Link(T, "användarvillkor") + " och vår " + Link(P, "integritetspolicy") + " och du intygar att du är äldre än 16 år.",
         "Jag godkänner", "OK"},
    };
    // clang-format on
}
}  // namespace

// These read the same settings object as the table's links, so a page opened through them and a
// tap in the dialog lead to one address.
const std::string& GDPRTranslationsProvider::AD_PARTNERS_LINK() { return LinkSettings().adPartners; }
const std::string& GDPRTranslationsProvider::PRIVACY_POLICY_LINK() { return LinkSettings().privacyPolicy; }
const std::string& GDPRTranslationsProvider::TERMS_OF_USE_LINK() { return LinkSettings().termsOfUse; }

// Built on first use and const afterwards, which lets GetTranslation and DefaultTranslation return
// references into it.
const std::vector<GDPRTranslationsProvider::GDPRTranslation>& GDPRTranslationsProvider::Translations() {
    static const std::vector<GDPRTranslation> translations = Build();
    return translations;
}

// Tries its matches in order and stops at the first hit. A forced language skips both the system
// language and the device locale and must equal a row's code: "pt-br" finds its row, while "de-at"
// is not cut down to "de" and gives English. With nothing forced, a Polish system gets "pl"
// without the locale being asked for.
const GDPRTranslationsProvider::GDPRTranslation& GDPRTranslationsProvider::GetTranslation(
    const GDPRConfig* config, const std::string& forceLang) {
    const auto& all = Translations();
    // Switched-off translation outranks a forced language: with "ja" forced, the result is still
    // English.
    if (!config || !config->IsTranslationEnabled()) return all.front();
    const SystemLanguage system = engine::Application::systemLanguage();
    // Without the Unknown test, an unrecognised system language would match the es-mx row, the
    // first in the table that carries Unknown, and never reach the locale.
    if (forceLang.empty() && system != SystemLanguage::Unknown) {
        for (const auto& t : all)
            if (t.langType == system) return t;
    }
    // One key for each pass below: codeKey for language with country, languageKey for language
    // alone. A forced language fills both, so the second pass finds nothing for it that the first
    // missed.
    std::string codeKey = forceLang, languageKey = forceLang;
    if (forceLang.empty()) {
        // Without a device locale the texts stay English.
        std::optional<CountryCode> device = QNativeCountryCode::GetCountryCode();
        if (!device) return all.front();
        codeKey = device->GetCountryCode();
        languageKey = device->Language;
    }
    // Full codes go through the whole table first. In a single pass, a device reporting "es-mx"
    // with language "es" would stop at the plain Spanish row, which stands earlier.
    for (const auto& t : all)
        if (t.lang == codeKey) return t;
    // Reached when no row has the full code: "fr-ca" with language "fr" takes the French row. A
    // language without a row, such as "nl", falls through to English.
    for (const auto& t : all)
        if (t.lang == languageKey || t.lang == codeKey) return t;
    return all.front();
}

}  // namespace QMXEXT
