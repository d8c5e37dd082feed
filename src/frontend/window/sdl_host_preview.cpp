// The window's Julia preview: what it shows where (the cross-hair, a finished picture with F11),
// computed when the point changes, drawn in the upper right corner of the picture.
#include <algorithm>
#include <variant>

#include "frontend/window/sdl_host.h"
#include "platform/machine/machine.h"

namespace ixoral::window {

std::optional<poster::PosterPicture> SdlHost::previewWanted(
    const platform::Machine& machine) const {
    if (!previewSource_ || keyHelpShown_) {
        return std::nullopt;
    }
    if (const auto* cross = std::get_if<platform::CrossHairWait>(&machine.activity())) {
        return previewAtCrossHair_ ? previewSource_(cross->x, cross->y) : std::nullopt;
    }
    if (previewAtPicture_ && explorer_ != nullptr && explorer_->atPicture() && !framesHeld_ &&
        pointerPixel_) {
        return previewSource_(pointerPixel_->x, pointerPixel_->y);
    }
    return std::nullopt;
}

void SdlHost::refreshPreview(const platform::Machine& machine) {
    const std::optional<poster::PosterPicture> wanted = previewWanted(machine);
    if (!wanted) {
        if (previewShown_) {
            previewShown_.reset();
            mustRedraw_ = true;
        }
        return;
    }
    if (previewShown_ && samePreview(*previewShown_, *wanted)) {
        return;
    }
    const platform::RgbImage image = preview_.draw(*wanted);
    if (!previewTexture_) {
        previewTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                                SDL_TEXTUREACCESS_STATIC, image.width,
                                                image.height));
    }
    if (previewTexture_) {
        SDL_UpdateTexture(previewTexture_.get(), nullptr, image.pixels.data(), image.width * 3);
    }
    previewShown_ = wanted;
    mustRedraw_ = true;
}

void SdlHost::drawPreview(const Area& picture) {
    if (!previewShown_ || !previewTexture_) {
        return;
    }
    // In the upper right corner, shown at 4:3 as the screen is, in a white and a black frame.
    const int width = picture.width * 3 / 10;
    const int height = width * 3 / 4;
    const int margin = std::max(2, picture.width / 80);
    const SDL_Rect place{picture.x + picture.width - width - margin, picture.y + margin, width,
                         height};
    const SDL_Rect white{place.x - 1, place.y - 1, place.w + 2, place.h + 2};
    const SDL_Rect black{place.x - 2, place.y - 2, place.w + 4, place.h + 4};
    SDL_Renderer* renderer = renderer_.get();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderDrawRect(renderer, &black);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderDrawRect(renderer, &white);
    SDL_RenderCopy(renderer, previewTexture_.get(), nullptr, &place);
}

void SdlHost::previewKey(const platform::Machine& machine) {
    if (std::holds_alternative<platform::CrossHairWait>(machine.activity())) {
        previewAtCrossHair_ = !previewAtCrossHair_;
    } else {
        previewAtPicture_ = !previewAtPicture_;
    }
    lastPresent_ = {};  // shown or hidden at the next pump
}

}  // namespace ixoral::window
