#pragma once
#include <memory>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace lapline::ui {

class Sprite;

// A sprite (or a plain rectangle of colour) drawn in the rectangle.
// - Simple: the whole sprite stretched over the rectangle (kept in proportion with
//   `preserveAspect`).
// - Sliced: nine-slice; the sprite's borders keep their size, the middle stretches
//   (`fillCenter` false leaves the middle empty).
// - Filled: part of the sprite, `fillAmount` 0..1 of it, revealed Horizontal (origin 0 left,
//   1 right), Vertical (0 bottom, 1 top) or Radial360 (origin 0 bottom, 1 right, 2 top, 3 left;
//   `fillClockwise` the direction the fill sweeps from there).
// In content the enums are words: "imageType": "Filled", "fillMethod": "Radial360" ("type" is
// the component's own name there).
class Image : public Graphic {
    LAPLINE_COMPONENT(Image, Graphic)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    void Fields(FieldVisitor& v) override;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    Type type() const { return type_; }
    void SetType(Type t);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to [0, 1]
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v);

    std::shared_ptr<Texture> mainTexture() const override;
    // Sizes the rectangle to the sprite's natural size.
    void SetNativeSize();

protected:
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    void PopulateSimple(UIMesh& mesh, const Rect& r);
    void PopulateSliced(UIMesh& mesh, const Rect& r);
    void PopulateFilled(UIMesh& mesh, const Rect& r);
    Rect DrawingRect() const;

    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
};

}  // namespace lapline::ui
