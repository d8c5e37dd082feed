// The window's side of the explorer: the mouse on a finished picture and the history keys and
// buttons handed to it, the frames held while it computes, its status and rubber band shown.
#include <algorithm>
#include <cmath>
#include <variant>

#include "frontend/window/key_mapping.h"
#include "frontend/window/sdl_host.h"
#include "platform/keyboard/keyboard.h"
#include "platform/machine/machine.h"

namespace ixoral::window {

namespace {

std::optional<explore::Button> buttonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return explore::Button::Left;
        case SDL_BUTTON_MIDDLE:
            return explore::Button::Middle;
        case SDL_BUTTON_RIGHT:
            return explore::Button::Right;
        default:
            return std::nullopt;
    }
}

// How long the status tells why the wheel does nothing.
constexpr auto kRefusalTime = std::chrono::milliseconds(4000);

// How long the title tells what a copy did.
constexpr auto kCopiedTitleTime = std::chrono::milliseconds(4000);

SDL_Rect toRect(const Area& area) {
    return SDL_Rect{area.x, area.y, area.width, area.height};
}

bool shiftHeld() {
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

}  // namespace

void SdlHost::waitUntil(Clock::time_point until) {
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (waitMs > 0) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs));
    }
    lastPoll_ = {};  // the next console call takes what arrived
}

void SdlHost::showFrame(const platform::Machine& machine) {
    framesHeld_ = false;
    const Clock::time_point now = Clock::now();
    lastPresent_ = now;
    if (recorder_.recording() && posterSource_) {
        if (const poster::PictureOrRefusal picture = posterSource_(); picture.picture) {
            recorder_.shown(*picture.picture, now);
        }
    }
    followExplorer();
    if (updateStatus(machine, now)) {
        mustRedraw_ = true;
    }
    present(machine, now);
}

void SdlHost::notice(const std::string&) {
    // The explorer's status carries the note beside the view: told at the next pump.
    lastPresent_ = {};
}

void SdlHost::followExplorer() {
    if (explorer_ == nullptr) {
        return;
    }
    status_.showPicture(explorer_->status());
    const std::optional<explore::Box> band = explorer_->rubberBand();
    if (band != bandShown_) {
        bandShown_ = band;
        mustRedraw_ = true;
    }
}

void SdlHost::historyCommand(int direction, uint16_t modifiers, platform::Machine& machine) {
    if (explorer_ == nullptr ||
        !explorer_->historyKey(direction, machine.activity(), machine.keyboard())) {
        // Elsewhere Alt with a cursor key is the cursor key, as it always was.
        machine.keyboard().pushExtended(
            direction < 0 ? platform::scan::kLeft : platform::scan::kRight, shiftFlags(modifiers));
    }
}

void SdlHost::viewCommand(WindowCommand command, uint16_t modifiers, platform::Machine& machine) {
    bool taken = false;
    if (explorer_ != nullptr) {
        switch (command) {
            case WindowCommand::LimitUp:
            case WindowCommand::LimitDown:
                taken = explorer_->limitKey(command == WindowCommand::LimitUp ? 1 : -1);
                break;
            case WindowCommand::AutomaticLimit:
                taken = explorer_->automaticLimitKey();
                break;
            case WindowCommand::CopyView:
                if (const std::optional<std::string> text = explorer_->copyView()) {
                    taken = true;
                    postStatus(SDL_SetClipboardText(text->c_str()) == 0
                                   ? "view copied: " + text->substr(0, 60) +
                                         (text->size() > 60 ? "..." : "")
                                   : std::string("view not copied: ") + SDL_GetError(),
                               kCopiedTitleTime);
                }
                break;
            case WindowCommand::PasteView:
                if (explorer_->atPicture()) {
                    char* text = SDL_GetClipboardText();
                    taken = explorer_->pasteView(text != nullptr ? text : "");
                    SDL_free(text);
                }
                break;
            default:
                break;
        }
    }
    if (taken) {
        swallowTextOfKey();
        lastPresent_ = {};
    } else if (command == WindowCommand::LimitUp || command == WindowCommand::LimitDown) {
        machine.keyboard().pushExtended(
            command == WindowCommand::LimitUp ? platform::scan::kUp : platform::scan::kDown,
            shiftFlags(modifiers));
    }
}

bool SdlHost::exploreKey(const SDL_KeyboardEvent& key, platform::Machine&) {
    // A key stops a continuous zoom and does nothing else; breaks and the window's own keys
    // do what they always do.
    if (explorer_ == nullptr || !explorer_->zooming() ||
        !isProgramKey(key.keysym.sym, key.keysym.mod) || !explorer_->keyPressed()) {
        return false;
    }
    swallowTextOfKey();
    return true;
}

bool SdlHost::exploreEvent(const SDL_Event& event, platform::Machine& machine) {
    if (explorer_ == nullptr || keyHelpShown_) {
        return false;
    }
    using Kind = explore::MouseInput::Kind;
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            const std::optional<Pixel> at = pixelAt(event.motion.x, event.motion.y);
            if (at) {
                pointerPixel_ = at;
            }
            // Off the picture a gesture goes on from where the pointer left it.
            return pointerPixel_ && explorer_->atPicture() &&
                   explorer_->mouse(
                       {Kind::Move, explore::Button::Left, pointerPixel_->x, pointerPixel_->y});
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (event.button.button == SDL_BUTTON_X1 || event.button.button == SDL_BUTTON_X2) {
                // The back and forward buttons: the history, where it can be gone through.
                if (down) {
                    explorer_->historyKey(event.button.button == SDL_BUTTON_X1 ? -1 : 1,
                                          machine.activity(), machine.keyboard());
                }
                return true;
            }
            const std::optional<explore::Button> button = buttonOf(event.button.button);
            const std::optional<Pixel> at = pixelAt(event.button.x, event.button.y);
            if (at) {
                pointerPixel_ = at;
            }
            if (!button || !pointerPixel_ || (down && !at)) {
                return false;
            }
            return explorer_->mouse({down ? Kind::Press : Kind::Release, *button, pointerPixel_->x,
                                     pointerPixel_->y, 0, down && shiftHeld()});
        }
        case SDL_MOUSEWHEEL: {
            const int notches =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            const std::optional<Pixel> at = pixelAt(x, y);
            const auto* escape = std::get_if<platform::EscapeWait>(&machine.activity());
            if (notches != 0 && at && escape != nullptr && escape->savedOnEscape) {
                postStatus("the map is saved when Esc is read: it can be zoomed after that",
                           kRefusalTime);
                return true;
            }
            return notches != 0 && at &&
                   explorer_->mouse({Kind::Wheel, explore::Button::Left, at->x, at->y, notches});
        }
        default:
            return false;
    }
}

bool SdlHost::inMotion(Clock::time_point now) const {
    return framesHeld_ && explorer_ != nullptr && explorer_->motion(now).has_value();
}

void SdlHost::drawPicture(const Area& picture, Clock::time_point now) {
    SDL_Renderer* renderer = renderer_.get();
    const SDL_Rect place = toRect(picture);
    const std::optional<explore::LiveExplorer::Motion> motion =
        framesHeld_ && explorer_ != nullptr ? explorer_->motion(now) : std::nullopt;
    if (!motion) {
        SDL_RenderCopy(renderer, texture_.get(), nullptr, &place);
        return;
    }
    // The picture's 640 x 350 pixels onto the area, the last complete one where the view has
    // gone since; what it does not cover stays black.
    const double across = picture.width / 640.0;
    const double down = picture.height / 350.0;
    const SDL_Rect moved{picture.x + static_cast<int>(std::lround(motion->left * across)),
                         picture.y + static_cast<int>(std::lround(motion->top * down)),
                         static_cast<int>(std::lround(picture.width * motion->scale)),
                         static_cast<int>(std::lround(picture.height * motion->scale))};
    SDL_RenderSetClipRect(renderer, &place);
    SDL_RenderCopy(renderer, texture_.get(), nullptr, &moved);
    SDL_RenderSetClipRect(renderer, nullptr);
}

void SdlHost::drawRubberBand(const Area& picture) {
    if (!bandShown_) {
        return;
    }
    // The outline one pixel outside the box, as the zoom box draws its own, white, with a black
    // one just outside it: seen over every colour of the picture.
    const explore::Box& box = *bandShown_;
    const auto across = [&picture](int x) { return picture.x + x * picture.width / 640; };
    const auto down = [&picture](int y) { return picture.y + y * picture.height / 350; };
    const SDL_Rect white{across(box.x - 1), down(box.y - 1),
                         std::max(1, across(box.x + box.width + 1) - across(box.x - 1)),
                         std::max(1, down(box.y + box.height + 1) - down(box.y - 1))};
    const SDL_Rect black{white.x - 1, white.y - 1, white.w + 2, white.h + 2};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderDrawRect(renderer_.get(), &black);
    SDL_SetRenderDrawColor(renderer_.get(), 255, 255, 255, 255);
    SDL_RenderDrawRect(renderer_.get(), &white);
}

}  // namespace ixoral::window
