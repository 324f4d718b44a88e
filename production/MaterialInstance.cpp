// MaterialInstance: writes its values into the renderer's property block.
#include "production/MaterialInstance.h"

#include "platform/GameObject.h"
#include "platform/Renderer.h"

void MaterialInstance::Awake() {
    _mainTexId = Shader::PropertyToID("_MainTex");
    _colorId = Shader::PropertyToID("_Color");
    _aoTexId = Shader::PropertyToID("_AOTex");
    // The property ids must be looked up before this first write.
    Apply();
}

void MaterialInstance::Update() {
    if (UpdateInRuntime) Apply();
}

void MaterialInstance::Apply() {
    Renderer* renderer = gameObject().GetComponent<Renderer>();
    if (!renderer) return;
    // Starting from the renderer's current block carries along properties not written here. An
    // absent texture is skipped, so whatever the block holds for it stays, while the tint is
    // written each time.
    renderer->GetPropertyBlock(_block);
    if (ManinTexture) _block.SetTexture(_mainTexId, ManinTexture);
    _block.SetColor(_colorId, TintColor);
    if (AmbientOcclusionTexture) _block.SetTexture(_aoTexId, AmbientOcclusionTexture);
    renderer->SetPropertyBlock(_block);
}
