// ImageFade: moves the image's alpha toward shown or hidden each frame.
#include "production/ImageFade.h"

#include "platform/GameObject.h"
#include "platform/UIImage.h"
#include "platform/World.h"

void ImageFade::Awake() {
    _image = gameObject().GetComponent<Image>();
}

void ImageFade::Update() {
    if (!_image || _image->IsDestroyed()) return;
    Color color = _image->GetColor();
    const float step = FadeSpeed * GetWorld().DeltaTime();
    color.a = Mathf::Clamp01(isShowNow ? color.a + step : color.a - step);
    _image->SetColor(color);
}
