#pragma once
// One guidance sequence under the FTUEManager: a list of steps, each naming the
// tap target it waits for. Its ID is also its trigger and its save key.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflection.h"

class FTUEObject;

class FTUESequence : public engine::MonoBehaviour {
    ENGINE_TYPE(FTUESequence, engine::MonoBehaviour)
public:
    struct FTUEStep {
        ENGINE_RECORD(FTUEStep)
    public:
        std::string FTUEObjectID;
        static void Reflect(engine::TypeBuilder<FTUEStep>& t);
    };

    static void Reflect(engine::TypeBuilder<FTUESequence>& t);

    std::string ID;
    int Priority = 0;
    std::vector<FTUEStep> Sequence;
    engine::Ref<FTUEObject> PendingFTUEObject;

    // Stored once the last step was tapped ("FTUESequenceCompleted" + ID).
    bool Completed() const;
    // The trigger condition of this ID holds (an ID without a rule never triggers).
    bool Triggered() const;
    int StepIndex() const { return m_stepIndex; }

    void StartSequence();
    void NextStep();

private:
    void PointAtStep();
    int m_stepIndex = 0;
};
