/*
 * Opens an SDL window with an OpenGL context, feeds its events to the game's input and shows
 * finished frames. Open acquires the SDL subsystems, the window and the context in that order, and
 * the destructor releases them in reverse. PumpEvents drains SDL's queue into a shared WindowInput
 * and finishes with a snapshot of the held keys. The Push methods put made-up events on the same
 * queue, so they take the path of real ones at the next PumpEvents.
 */
#include "platform/window/Window.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/QualitySettings.h"
#include "platform/window/WindowInput.h"

namespace Desktop {

namespace {

// One input object for the process, built on first use and not owned by a window.
WindowInput& Input() {
    static WindowInput input;
    return input;
}

SDL_Window* Sdl(void* p) { return static_cast<SDL_Window*>(p); }

// Window pixels from the top-left to screen pixels from the bottom-left (drawable pixels differ
// from window pixels on a high-density display).
Engine::Vector2 ToScreen(SDL_Window* window, int x, int y, int drawableWidth, int drawableHeight) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Scales window pixels to drawable pixels, then flips y. In an 800x600 window with a 1600x1200
    // drawable, a click at (100, 50) becomes (200, 1200 - 100) = (200, 1100). A window size of
    // zero falls back to a scale of 1 instead of dividing by it.
    const float sx = w > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(h) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(drawableHeight) - static_cast<float>(y) * sy};
}

// Several keys may share a name: the back key counts as Escape and the keypad's enter as Return.
// An empty result means the key has no name, and PumpEvents then sends no KeyDown for it.
std::string KeyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return "Escape";
        case SDLK_RETURN: case SDLK_KP_ENTER: return "Return";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_SPACE: return "Space";
        case SDLK_KP_0: return "Keypad0";
        default: break;
    }
    // SDL's letter keycodes are the lowercase ASCII codes, so SDLK_c is 2 past SDLK_a and gives
    // "C".
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    return {};
}

// The way back from a name to a key, used by PushKey. It also accepts the arrows, which KeyName
// leaves unnamed because they act only through the held state. A name it does not know gives
// SDLK_UNKNOWN.
SDL_Keycode KeyCode(const std::string& name) {
    if (name == "Escape") return SDLK_ESCAPE;
    if (name == "Return") return SDLK_RETURN;
    if (name == "Backspace") return SDLK_BACKSPACE;
    if (name == "Space") return SDLK_SPACE;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return static_cast<SDL_Keycode>(SDLK_a + (name[0] - 'A'));
    if (name == "Up") return SDLK_UP;
    if (name == "Down") return SDLK_DOWN;
    if (name == "Left") return SDLK_LEFT;
    if (name == "Right") return SDLK_RIGHT;
    return SDLK_UNKNOWN;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    // SDL counts subsystem starts, so each later failure in this function must pair this with a
    // quit; no Window exists yet whose destructor would do it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drawing off the screen, where a person sees nothing:
    // that only when asked for by name (SDL_VIDEODRIVER=offscreen).
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "offscreen") == 0) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!asked || std::strcmp(asked, "offscreen") != 0) {
            error = "no display (DISPLAY and WAYLAND_DISPLAY name none)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return nullptr;
        }
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The 3D pass needs depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    // Desktop fullscreen keeps the desktop's resolution, so the size asked for in the settings
    // does not decide the drawable size. ReadSize picks up the real one.
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          settings.width, settings.height, flags);
    if (!window) {
        error = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // SDL also makes the new context current on this thread, so GL calls can follow once Open
    // returns.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // SDL_TEXTINPUT events arrive only while text input is started.
    SDL_StartTextInput();
    std::unique_ptr<Window> out(new Window());
    // From here on the Window owns both handles and its destructor frees them. The window handle
    // must be stored before ReadSize, which queries it.
    out->_window = window;
    out->_context = context;
    out->ReadSize();
    const char* driver = SDL_GetCurrentVideoDriver();
    Engine::Debug::Log("Window open: " + std::to_string(out->_width) + "x" + std::to_string(out->_height) + " on the " +
                       (driver ? driver : "unknown") + " video driver");
    return out;
}

Window::~Window() {
    // The context goes before its window, and both go before the video subsystem they depend on.
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(Sdl(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::ReadSize() {
    SDL_GL_GetDrawableSize(Sdl(_window), &_width, &_height);
    // A window without area leaves Screen at its last usable size, so code that divides by the
    // screen size is not handed a zero from here.
    if (_width <= 0 || _height <= 0) return;
    Engine::Screen::SetSize(_width, _height);
    Engine::Screen::SetSafeArea(Engine::Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height)));
}

// The order is fixed: BeginFrame, then every queued event, then EndEvents, then the held keys.
void Window::PumpEvents() {
    WindowInput& input = Input();
    input.BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                Engine::Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                // One resize can send both events; the second merely reads the same size again.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
                    ReadSize();
                // Keys let go while another window had the focus send no release here.
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) _held.fill(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT)
                    input.MouseDown(ToScreen(Sdl(_window), event.button.x, event.button.y, _width, _height));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    input.MouseUp(ToScreen(Sdl(_window), event.button.x, event.button.y, _width, _height));
                break;
            case SDL_MOUSEMOTION:
                // Only a held button drags: the pointer merely passing over the window is no touch.
                if (event.motion.state & SDL_BUTTON_LMASK)
                    input.MouseMove(ToScreen(Sdl(_window), event.motion.x, event.motion.y, _width, _height));
                break;
            case SDL_KEYUP:
                // The scancode is used as an index into _held, so it is checked against SDL's
                // count first.
                if (event.key.keysym.scancode < SDL_NUM_SCANCODES) _held[event.key.keysym.scancode] = false;
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.scancode < SDL_NUM_SCANCODES) _held[event.key.keysym.scancode] = true;
                // Auto-repeat is dropped so that a held key counts as one press, except for
                // Backspace, which keeps firing while it is held.
                if (!event.key.repeat || event.key.keysym.sym == SDLK_BACKSPACE) {
                    const std::string name = KeyName(event.key.keysym.sym);
                    if (!name.empty()) input.KeyDown(name);
                }
                break;
            case SDL_TEXTINPUT:
                // Typed characters come apart from key names: pressing the A key can send both
                // KeyDown("A") and the text "a".
                input.Text(event.text.text);
                break;
            default:
                break;
        }
    }
    input.EndEvents();
    // Held keys follow the key events, which the desktop and a test's pushed keys both send.
    const auto& keys = _held;
    // Taken after the queue is empty, so it shows the final state: a key pressed and released
    // within one pump is not held here, though its KeyDown was sent.
    WindowInput::Held held;
    // Held keys go by scancode, the key's physical place, while KeyName goes by the layout. On a
    // French keyboard the key in the W position reports "Z" above yet still means up here. Letting
    // go of W while the up arrow is down keeps up set.
    held.up = keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP];
    held.down = keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN];
    held.left = keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT];
    held.right = keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT];
    held.drift = keys[SDL_SCANCODE_SPACE];
    held.boost = keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
    held.item = keys[SDL_SCANCODE_E] || keys[SDL_SCANCODE_LCTRL];
    held.lookBack = keys[SDL_SCANCODE_Q];
    input.SetHeld(held);
}

void Window::Present() {
    // The game's quality settings choose: 0 lets the target frame rate pace the loop.
    const int interval = Engine::QualitySettings::vSyncCount() > 0 ? 1 : 0;
    // The last interval is remembered so that SDL is called only when the setting changes.
    if (interval != _swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        _swapInterval = interval;
    }
    SDL_GL_SwapWindow(Sdl(_window));
}

// Takes window pixels from the top-left, as SDL reports them; PumpEvents does the scaling and the
// flip.
void Window::PushMouseButton(int x, int y, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void Window::PushMouseMotion(int x, int y, bool buttonHeld) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    // Without the button bit PumpEvents ignores the motion, so a pushed drag needs buttonHeld set.
    event.motion.state = buttonHeld ? SDL_BUTTON_LMASK : 0;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void Window::PushText(const std::string& utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL's text field has a fixed size, so longer text is cut, counted in bytes rather than
    // characters. The last byte is left alone and stays zero from event{}, which keeps the string
    // terminated.
    std::strncpy(event.text.text, utf8.c_str(), sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

void Window::PushKey(const std::string& key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = KeyCode(key);
    // PumpEvents needs both codes: the keycode for the name and the scancode for the held state.
    // "Up" thus sets held.up without a KeyDown. An unknown name lands on SDL's unknown scancode,
    // which no held control reads. The repeat field stays 0, so each push counts as a fresh press.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    SDL_PushEvent(&event);
}

}  // namespace Desktop
