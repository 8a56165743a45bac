// The page's side of the web host (WebHost.cpp): the canvas and its scaling, the blinking, the
// keys, the bell and the end of the program. Placed at the start of the program's script; the
// page supplies the elements #stage, #screen and #ended (with a button inside).
var molveranPage = (function () {
    "use strict";

    const canvasWidth = 640;
    const canvasHeight = 480;
    // The blinking runs off the display's 70 Hz frame count, as on the hardware it copies: the
    // cursor changes every 8 frames, blinking characters every 16.
    const displayFrameMs = 1000 / 70;
    const cursorBlinkFrames = 8;
    const characterBlinkFrames = 16;
    // The bell: a square wave of 800 Hz for a quarter of a second, then a short silence so that
    // bells rung one after the other are heard one by one.
    const bellFrequencyHz = 800;
    const bellToneSeconds = 0.25;
    const bellGapSeconds = 0.05;
    const bellVolume = 0.08;

    const page = {
        bells: 0,         // bells rung since the page opened
        presents: 0,      // pictures shown
        exitStatus: null, // the program's exit status while its end is shown, else null
        idle: false,      // the program waits for a key with no deadline
        firstShown: null, // when the first picture was shown (performance.now())
    };

    let stage = null;
    let canvas = null;
    let context = null;
    let endNotice = null;
    let images = [];
    let cursorBlinks = false;
    let charactersBlink = false;
    let shownPhase = -1;
    let blinkTimer = 0;
    const blinkStart = performance.now();
    let waiter = null;
    let endWaiter = null;
    let audio = null;
    let bellFreeAt = 0;
    let keyText = 0;

    function attach() {
        if (canvas !== null) {
            return true;
        }
        canvas = document.getElementById("screen");
        if (canvas === null) {
            return false;
        }
        stage = document.getElementById("stage") || canvas.parentElement;
        endNotice = document.getElementById("ended");
        context = canvas.getContext("2d", { alpha: false });
        window.addEventListener("keydown", keyDown);
        window.addEventListener("resize", layout);
        if (typeof ResizeObserver === "function") {
            new ResizeObserver(layout).observe(stage);
        }
        if (endNotice !== null) {
            endNotice.addEventListener("click", startAgain);
        }
        layout();
        return true;
    }

    // The picture at 4:3, as a monitor shows both the 640 x 480 canvas and the 640 x 400 text
    // screen (whose pixels it draws taller): the largest whole multiple of 640 x 480 device
    // pixels that fits the stage, centred, every pixel repeated alike. A stage smaller than
    // that gets the largest 4:3 area that fits, smoothed, so that no stroke is dropped.
    function layout() {
        if (canvas === null) {
            return;
        }
        const ratio = window.devicePixelRatio || 1;
        const width = stage.clientWidth * ratio;
        const height = stage.clientHeight * ratio;
        const factor = Math.floor(Math.min(width / canvasWidth, height / canvasHeight));
        let shownWidth;
        let shownHeight;
        if (factor >= 1) {
            shownWidth = factor * canvasWidth;
            shownHeight = factor * canvasHeight;
            canvas.style.imageRendering = "pixelated";
        } else {
            shownWidth = Math.max(0, Math.min(width, (height * 4) / 3));
            shownHeight = (shownWidth * 3) / 4;
            canvas.style.imageRendering = "auto";
        }
        canvas.style.width = shownWidth / ratio + "px";
        canvas.style.height = shownHeight / ratio + "px";
    }

    let holdBlink = false;

    // For tests that read the canvas: holds the blinking in its first phase (the picture as it
    // stands, cursor shown), or lets it run again.
    page.holdBlink = function (hold) {
        holdBlink = hold;
        if (canvas !== null) {
            shownPhase = -1;
            paint();
        }
    };

    function phaseAt(now) {
        if (holdBlink) {
            return 0;
        }
        const frames = Math.floor((now - blinkStart) / displayFrameMs);
        const cursorOn = Math.floor(frames / cursorBlinkFrames) % 2 === 0;
        const charactersOn = Math.floor(frames / characterBlinkFrames) % 2 === 0;
        return (cursorBlinks && !cursorOn ? 1 : 0) + (charactersBlink && !charactersOn ? 2 : 0);
    }

    function paint() {
        const phase = phaseAt(performance.now());
        if (phase !== shownPhase && images[phase]) {
            context.putImageData(images[phase], 0, 0);
            shownPhase = phase;
        }
    }

    // One timer for the next change of the blinking, none while nothing blinks.
    function scheduleBlink() {
        clearTimeout(blinkTimer);
        blinkTimer = 0;
        if (!cursorBlinks && !charactersBlink) {
            return;
        }
        const period = cursorBlinks ? cursorBlinkFrames : characterBlinkFrames;
        const now = performance.now();
        const frames = Math.floor((now - blinkStart) / displayFrameMs);
        const next = blinkStart + (Math.floor(frames / period) + 1) * period * displayFrameMs;
        blinkTimer = setTimeout(() => {
            paint();
            scheduleBlink();
        }, Math.max(1, next - now));
    }

    page.show = function (pointers, width, height, cursor, characters) {
        if (!attach()) {
            return;
        }
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        const bytes = width * height * 4;
        images = pointers.map((pointer) =>
            pointer === 0
                ? null
                : new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, bytes).slice(), width, height)
        );
        cursorBlinks = cursor !== 0;
        charactersBlink = characters !== 0;
        shownPhase = -1;
        paint();
        scheduleBlink();
        page.presents += 1;
        if (page.firstShown === null) {
            page.firstShown = performance.now();
        }
    };

    // Resolves when a key arrives, or after timeoutMs (a negative time: no deadline).
    page.wait = function (timeoutMs) {
        attach();
        return new Promise((resolve) => {
            const timer = timeoutMs >= 0 ? setTimeout(wake, timeoutMs) : 0;
            waiter = { resolve: resolve, timer: timer };
            page.idle = timeoutMs < 0;
        });
    };

    function wake() {
        if (waiter !== null) {
            const w = waiter;
            waiter = null;
            page.idle = false;
            clearTimeout(w.timer);
            w.resolve();
        }
    }

    page.bell = function () {
        page.bells += 1;
        const AudioContextType = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextType) {
            return;
        }
        try {
            if (audio === null) {
                audio = new AudioContextType();
            }
            if (audio.state === "suspended") {
                // Refused until the page has had a key or a click; the bell is silent then.
                audio.resume().catch(() => {});
            }
            const now = audio.currentTime;
            // One bell may wait behind the one sounding; more would only make a long noise.
            if (bellFreeAt > now + bellToneSeconds + bellGapSeconds) {
                return;
            }
            const start = Math.max(now, bellFreeAt);
            const tone = audio.createOscillator();
            const gain = audio.createGain();
            tone.type = "square";
            tone.frequency.value = bellFrequencyHz;
            gain.gain.value = bellVolume;
            tone.connect(gain).connect(audio.destination);
            tone.start(start);
            tone.stop(start + bellToneSeconds);
            bellFreeAt = start + bellToneSeconds + bellGapSeconds;
        } catch (e) {
            // No sound device: the bell stays silent.
        }
    };

    // The stage alone on the whole screen, or back in the page (Alt+Enter, as in the window).
    // Called while the key that asks for it is handled, which the browser requires.
    page.toggleFullScreen = function () {
        if (stage === null || typeof stage.requestFullscreen !== "function") {
            return;
        }
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(() => {});
        } else {
            stage.requestFullscreen().catch(() => {});
        }
    };

    // Shows that the program has ended; resolves when the user starts it again.
    page.showEnd = function (status, fault) {
        attach();
        page.exitStatus = status;
        if (endNotice !== null) {
            const detail = endNotice.querySelector("[data-status]");
            if (detail !== null) {
                detail.textContent =
                    status === 0 ? "" : " with exit status " + status + (fault ? ": " + fault : "");
            }
            endNotice.hidden = false;
            const button = endNotice.querySelector("button");
            if (button !== null) {
                button.focus();
            }
        }
        return new Promise((resolve) => {
            endWaiter = resolve;
        });
    };

    function startAgain() {
        if (endWaiter !== null) {
            const resolve = endWaiter;
            endWaiter = null;
            page.exitStatus = null;
            if (endNotice !== null) {
                endNotice.hidden = true;
            }
            resolve();
        }
    }

    const modifierNames = ["Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock", "NumLock",
                           "ScrollLock", "Fn", "Dead", "Process", "Unidentified", "Compose"];

    function keyDown(event) {
        if (event.isComposing || modifierNames.includes(event.key)) {
            return;
        }
        if (endWaiter !== null) {
            if (!event.ctrlKey && !event.metaKey && !event.altKey) {
                event.preventDefault();
                startAgain();
            }
            return;
        }
        if (typeof Module["_molveran_web_key"] !== "function") {
            return; // the program has not started yet
        }
        if (keyText === 0) {
            keyText = Module["_molveran_web_key_text"]();
        }
        const characters = Array.from(event.key);
        const character = characters.length === 1 ? event.key.codePointAt(0) : 0;
        stringToUTF8(character === 0 ? event.key : "", keyText, 64);
        stringToUTF8(event.code || "", keyText + 64, 64);
        const modifiers =
            (event.ctrlKey ? 1 : 0) |
            (event.altKey ? 2 : 0) |
            (event.metaKey ? 4 : 0) |
            (event.getModifierState && event.getModifierState("AltGraph") ? 8 : 0);
        if (Module["_molveran_web_key"](character, modifiers) !== 0) {
            event.preventDefault();
            wake();
        }
    }

    window.molveran = page;
    return page;
})();
