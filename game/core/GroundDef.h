#pragma once
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace lapline {

// Track mesh parameters (read by the trajectory and its mesh generator).
struct GroundDef {
    float borderWidth = 0.f;
    float borderMaxHeight = 0.f;
    int subdivisionsCount = 0;
    int borderSubdivisions = 0;
    int pisteSubdivisions = 0;
    AnimationCurve borderCurveLeft;
    AnimationCurve borderCurveRight;
    float transitionAngleConstraint = 0.f;  // degrees
    float poleGenerationDt = 0.f;           // kept with the ground data; nothing reads it
    Ref<GameObject> polePrefab;             // kept with the ground data; nothing reads it
    float pathGenerationDt = 0.f;

    void Fields(FieldVisitor& v) {
        v("borderWidth", borderWidth);
        v("borderMaxHeight", borderMaxHeight);
        v("subdivisionsCount", subdivisionsCount);
        v("borderSubdivisions", borderSubdivisions);
        v("pisteSubdivisions", pisteSubdivisions);
        v("borderCurveLeft", borderCurveLeft);
        v("borderCurveRight", borderCurveRight);
        v("transitionAngleConstraint", transitionAngleConstraint);
        v("poleGenerationDt", poleGenerationDt);
        v("polePrefab", polePrefab);
        v("pathGenerationDt", pathGenerationDt);
    }
};

}  // namespace lapline
