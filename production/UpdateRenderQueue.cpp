// UpdateRenderQueue: records the over-the-models queue for its image.
#include "production/UpdateRenderQueue.h"

#include "platform/GameObject.h"
#include "platform/UIImage.h"

void UpdateRenderQueue::Awake() {
    _image = gameObject().GetComponent<Image>();
    if (_image) _renderQueue = OverModelsQueue;
}
