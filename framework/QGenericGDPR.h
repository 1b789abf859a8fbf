#pragma once
// The consent dialog: asks once for acceptance of the privacy terms and of
// personalised ads. Consent itself is kept by the analytics and ads facades.
// Closed -> open (dialog instantiated, OnPolicyWindowShow) -> accepted
// (consents stored, OnPolicyAccepted; the dialog destroyed when destroyOnAccept).
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "framework/QLogPrefix.h"

namespace QMXEXT {

class GDPRConfig;
class GDPRView;

class QGenericGDPR {
public:
    static const QMX::QLogPrefix prefix;

    // The stored analytics consent; else an integer above 0 under the legacy key
    // (then stored as consent true); else false.
    static bool IsPolicyAccepted();
    // The same over the ads consent.
    static bool IsPersonalizedAdsAccepted();
    static bool IsInitialized();
    static engine::GameObject* ViewCanvas() { return canvas.get(); }

    static void Initialize();
    static void Initialize(engine::GameObject* dialogTemplate);
    // The accept button's handler: analytics consent true, ads consent the toggle's state.
    static void AcceptPolicy();
    // Consent without the dialog: ads consent the configured default.
    static void ForceAcceptPolicy();
    static void Dispose();

    static void FetchConfig();
    static bool ValidateConfig();
    // The device country (upper case) appears in showForCountries; no country
    // counts as required.
    static bool IsGDPRRequiredForCurrentCountry();

    static engine::Event<> OnPolicyWindowShow;
    static engine::Event<> OnPolicyAccepted;

private:
    static void AutoInit();
    static void ResetForTests();

    static inline engine::Ref<engine::GameObject> canvas;
    static inline engine::Ref<GDPRView> view;
    static inline GDPRConfig* config = nullptr;
    static inline engine::EventToken disposeToken = 0;
    static const bool registered;
};

}  // namespace QMXEXT
