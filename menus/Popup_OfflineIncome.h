#pragma once
// The offline-income notice. Nothing opens it yet; Claim grants nothing.
#include "engine/Graphic.h"
#include "ui/Popup.h"

class Popup_OfflineIncome : public Popup {
    ENGINE_TYPE(Popup_OfflineIncome, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_OfflineIncome>& t);
    bool Opened = false;

    void Open() override;
    void Close() override;
    void Initialize(int income);
    void Claim();

private:
    engine::Ref<engine::Text> m_textIncome;
    int m_income = 0;
};
