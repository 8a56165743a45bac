// The page's side of the web host (WebHost.cpp): the canvas's place and size in device pixels,
// the picture the program sends (already scaled to that size) and its blinking, the keys, the
// text that arrives otherwise (paste, input methods, touch keyboards), the screen as text, the
// bell and the end of the program. Placed at the start of the program's script. The page
// supplies the elements: #app (the stage and the side), #stage with the canvas #screen, the
// input #keyboard that takes the program's keys, #ended (with a button inside); and, where it
// has them, #screen-text (the screen as text), #announce (a live region), #result with #parts
// (the parts list as text) and #verdict (the line about the design), #screen-verdict (the same
// line after the screen as text), and #touch-keys (buttons with data-key).
var molveranPage = (function () {
    "use strict";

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
    // The side beside the picture when the window is wide enough for both, else below it.
    const sideMinimumWidth = 280;
    // How many announcements the live region keeps.
    const announcementsKept = 30;

    const page = {
        bells: 0,         // bells rung since the page opened
        presents: 0,      // pictures shown
        exitStatus: null, // the program's exit status while its end is shown, else null
        idle: false,      // the program waits for a key with no deadline
        firstShown: null, // when the first picture was shown (performance.now())
        layouts: 0,       // times the canvas was laid out anew
    };

    let app = null;
    let stage = null;
    let canvas = null;
    let context = null;
    let keyboard = null;
    let endNotice = null;
    let screenText = null;
    let announce = null;
    let result = null;
    let parts = null;
    let verdict = null;
    let mirrorVerdict = null;
    // The canvas in device pixels: as laid out, and as the browser reports it.
    let deviceSize = { width: 0, height: 0 };
    let reportedSize = null;
    let patches = [[], [], [], []];
    let cursorBlinks = false;
    let charactersBlink = false;
    let shownPhase = 0;
    let blinkTimer = 0;
    const blinkStart = performance.now();
    let waiter = null;
    let endWaiter = null;
    let audio = null;
    let bellFreeAt = 0;
    let keyText = 0;
    let heldCode = null; // a key held down when the program started again: its repeats are not typed
    let shownLines = [];
    let captionLines = [];
    let ratioQuery = null;
    const steady = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;

    function attach() {
        if (canvas !== null) {
            return true;
        }
        canvas = document.getElementById("screen");
        if (canvas === null) {
            return false;
        }
        app = document.getElementById("app") || document.body;
        stage = document.getElementById("stage") || canvas.parentElement;
        keyboard = document.getElementById("keyboard");
        endNotice = document.getElementById("ended");
        screenText = document.getElementById("screen-text");
        announce = document.getElementById("announce");
        result = document.getElementById("result");
        parts = document.getElementById("parts");
        verdict = document.getElementById("verdict");
        mirrorVerdict = document.getElementById("screen-verdict");
        context = canvas.getContext("2d", { alpha: false });
        window.addEventListener("keydown", keyDown);
        window.addEventListener("keyup", keyUp);
        window.addEventListener("paste", pasted);
        window.addEventListener("resize", () => {
            layout();
            // Where the ratio changes with the size, it may be told only after the resize.
            requestAnimationFrame(layout);
        });
        if (keyboard !== null) {
            keyboard.addEventListener("input", typedText);
            keyboard.addEventListener("compositionend", composed);
        }
        if (typeof ResizeObserver === "function") {
            new ResizeObserver(layout).observe(stage);
            // The size the browser gives the canvas in device pixels, exactly.
            try {
                new ResizeObserver(canvasResized).observe(canvas, { box: "device-pixel-content-box" });
            } catch (e) {
                // A browser without it: the size worked out by layout() stands.
            }
        }
        if (endNotice !== null) {
            endNotice.addEventListener("click", startAgain);
        }
        for (const button of document.querySelectorAll("#touch-keys [data-key]")) {
            // The keyboard keeps the focus (and a touch screen its keyboard).
            button.addEventListener("pointerdown", (event) => event.preventDefault());
            button.addEventListener("click", () => touchKey(button.dataset.key));
        }
        stage.addEventListener("click", () => focusKeyboard());
        if (steady !== null && steady.addEventListener) {
            steady.addEventListener("change", () => { shownPhase = -1; paint(); scheduleBlink(); });
        }
        layout();
        focusKeyboard();
        return true;
    }

    function focusKeyboard() {
        if (keyboard !== null && document.activeElement !== keyboard && endWaiter === null) {
            keyboard.focus({ preventScroll: true });
        }
    }

    // The picture at 4:3, as a monitor shows both the 640 x 480 canvas and the 640 x 400 text
    // screen (whose pixels it draws taller), as large as the window allows: the side (the
    // parts list, the description) beside it where the window is wide enough, else below it.
    // Size and place are whole device pixels, so that the browser draws the program's pixels
    // as they are sent, one for one; a change of the device pixel ratio alone (a window moved
    // to another screen, the browser's zoom) lays it out again.
    function layout() {
        if (canvas === null) {
            return;
        }
        watchRatio();
        const ratio = window.devicePixelRatio || 1;
        const width = document.documentElement.clientWidth;
        const height = window.innerHeight;
        const beside = width - (height * 4) / 3 >= sideMinimumWidth;
        app.classList.toggle("beside", beside);
        app.classList.toggle("below", !beside);
        // The stage: the window's height beside the side, or the width's 4:3 height above it.
        const stageHeight = beside ? height : Math.min(height, Math.floor((width * 3) / 4));
        stage.style.height = stageHeight + "px";
        const room = { width: Math.floor(stage.clientWidth * ratio),
                       height: Math.floor(stage.clientHeight * ratio) };
        let shown;
        if (room.width * 3 >= room.height * 4) {
            shown = { width: Math.floor((room.height * 4) / 3), height: room.height };
        } else {
            shown = { width: room.width, height: Math.floor((room.width * 3) / 4) };
        }
        const left = Math.floor((room.width - shown.width) / 2);
        const top = Math.floor((room.height - shown.height) / 2);
        canvas.style.left = left / ratio + "px";
        canvas.style.top = top / ratio + "px";
        canvas.style.width = shown.width / ratio + "px";
        canvas.style.height = shown.height / ratio + "px";
        page.layouts += 1;
        if (reportedSize === null || shown.width !== deviceSize.width ||
            shown.height !== deviceSize.height) {
            deviceSize = shown;
            reportedSize = null;
            resized();
        }
    }

    // A change of the device pixel ratio fires no resize: a query for the ratio there is now
    // says when it changes.
    function watchRatio() {
        const ratio = window.devicePixelRatio || 1;
        if (ratioQuery !== null && ratioQuery.ratio === ratio) {
            return;
        }
        if (ratioQuery !== null) {
            ratioQuery.query.removeEventListener("change", layout);
        }
        if (window.matchMedia) {
            const query = window.matchMedia(`(resolution: ${ratio}dppx)`);
            query.addEventListener("change", layout);
            ratioQuery = { ratio: ratio, query: query };
        }
    }

    function canvasResized(entries) {
        const box = entries[entries.length - 1].devicePixelContentBoxSize;
        if (!box || box.length === 0) {
            return;
        }
        const size = { width: box[0].inlineSize, height: box[0].blockSize };
        // Believed only where it agrees with the layout to a pixel: an emulated ratio (as in
        // the developer tools) reports the size in CSS pixels here.
        if (Math.abs(size.width - deviceSize.width) > 1 ||
            Math.abs(size.height - deviceSize.height) > 1) {
            return;
        }
        if (reportedSize === null || size.width !== reportedSize.width ||
            size.height !== reportedSize.height) {
            reportedSize = size;
            resized();
        }
    }

    // The canvas's size in device pixels, the browser's word where it has given it.
    function currentSize() {
        return reportedSize !== null ? reportedSize : deviceSize;
    }

    page.canvasSize = function () {
        attach();
        const size = currentSize();
        return (size.width << 16) | size.height;
    };

    function resized() {
        const size = currentSize();
        if (typeof Module !== "undefined" && typeof Module["_molveran_web_resize"] === "function" &&
            Module["calledRun"]) {
            Module["_molveran_web_resize"](size.width, size.height);
        }
    }

    let holdBlink = false;

    // For tests that read the canvas: holds the blinking in its first phase (the picture as it
    // stands, cursor shown), or lets it run again.
    page.holdBlink = function (hold) {
        holdBlink = hold;
        if (canvas !== null) {
            paint();
        }
    };

    function phaseAt(now) {
        if (holdBlink || (steady !== null && steady.matches)) {
            return 0; // the cursor steady, where the user asks for no motion
        }
        const frames = Math.floor((now - blinkStart) / displayFrameMs);
        const cursorOn = Math.floor(frames / cursorBlinkFrames) % 2 === 0;
        const charactersOn = Math.floor(frames / characterBlinkFrames) % 2 === 0;
        return (cursorBlinks && !cursorOn ? 1 : 0) + (charactersBlink && !charactersOn ? 2 : 0);
    }

    function putAll(list) {
        for (const patch of list) {
            context.putImageData(patch.image, patch.x, patch.y);
        }
    }

    function paint() {
        const phase = phaseAt(performance.now());
        if (phase !== shownPhase) {
            putAll(patches[phase]);
            shownPhase = phase;
        }
    }

    // One timer for the next change of the blinking, none while nothing blinks.
    function scheduleBlink() {
        clearTimeout(blinkTimer);
        blinkTimer = 0;
        if ((!cursorBlinks && !charactersBlink) || (steady !== null && steady.matches)) {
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

    // A picture from the program: its size, then pieces of it (layer -1) and the patches of
    // each blink phase (layers 0 to 3), then its end.
    page.beginPicture = function (width, height, cursor, characters) {
        attach();
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        } else if (shownPhase !== 0) {
            putAll(patches[0]); // the canvas as the program last sent it, before what changed
        }
        shownPhase = 0;
        patches = [[], [], [], []];
        cursorBlinks = cursor !== 0;
        charactersBlink = characters !== 0;
    };

    page.putPicture = function (layer, x, y, width, height, pointer) {
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4).slice();
        const image = new ImageData(bytes, width, height);
        if (layer < 0) {
            context.putImageData(image, x, y);
        } else {
            patches[layer].push({ image: image, x: x, y: y });
        }
    };

    page.endPicture = function () {
        paint();
        scheduleBlink();
        page.presents += 1;
        if (page.firstShown === null) {
            page.firstShown = performance.now();
            document.documentElement.classList.add("running");
        }
    };

    // The screen's text as the reader is given it: what each row says, without the frames
    // and blocks drawn with characters, and without the rows that say nothing.
    function readable(text) {
        return text.split("\n")
            .map((line) => line.replace(/[\u2500-\u259f]/g, " ").replace(/\s+/g, " ").trim())
            .filter((line) => line !== "");
    }

    function say(text) {
        if (announce === null || text === "") {
            return;
        }
        const line = document.createElement("p");
        line.textContent = text;
        announce.appendChild(line);
        while (announce.childNodes.length > announcementsKept) {
            announce.removeChild(announce.firstChild);
        }
    }

    // What changed on the screen, said once: a new row whole (a question, a refusal), a row
    // that was only typed on by what was typed (the answer as it grows), a row that shrank
    // whole again.
    function sayChanges(before, after) {
        const said = [];
        const old = new Set(before);
        for (let i = 0; i < after.length; ++i) {
            const line = after[i];
            if (old.has(line) || captionLines.some((caption) => line.startsWith(caption))) {
                continue;
            }
            const grown = before.find((was) => was !== "" && line.startsWith(was) && line !== was);
            said.push(grown !== undefined ? line.slice(grown.length).trim() || line : line);
        }
        if (said.length > 0) {
            say(said.join("\n"));
        }
    }

    // The program's line about the design shown, under its parts list (empty: none).
    page.showStatus = function (line) {
        attach();
        for (const place of [verdict, mirrorVerdict]) {
            if (place !== null) {
                place.textContent = line;
                place.hidden = line === "";
            }
        }
        if (line !== "") {
            say(line);
        }
    };

    // The screen as text, and the lines beside the picture (null: unchanged).
    page.showText = function (screen, caption) {
        attach();
        const lines = readable(screen);
        if (caption !== null) {
            captionLines = caption.split("\n").filter((line) => line !== "")
                .map((line) => line.replace(/\s+/g, " "));
            if (parts !== null) {
                parts.textContent = caption;
            }
            if (result !== null) {
                result.hidden = captionLines.length === 0;
            }
            if (captionLines.length > 0) {
                say("Parts list:\n" + captionLines.join("\n"));
            }
        }
        sayChanges(shownLines, lines);
        shownLines = lines;
        if (screenText !== null) {
            screenText.textContent = lines.join("\n");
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

    // Ends the program's wait: a key has come, or work it watches (WebHost::workReady).
    page.wake = function () {
        wake();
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
            focusKeyboard();
            resolve();
        }
    }

    const modifierNames = ["Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock", "NumLock",
                           "ScrollLock", "Fn", "Dead", "Process", "Unidentified", "Compose"];

    function ready() {
        return typeof Module !== "undefined" && typeof Module["_molveran_web_key"] === "function" &&
               Module["calledRun"];
    }

    // Whether a key event is the program's: not while another control of the page (a link,
    // a button, a field of its own) has the focus.
    function forProgram(target) {
        return target === keyboard || target === canvas || target === document.body ||
               target === document.documentElement || target === stage || target === null ||
               target === window;
    }

    function textSelected() {
        const selection = window.getSelection ? window.getSelection() : null;
        return selection !== null && !selection.isCollapsed && selection.toString() !== "";
    }

    function keyDown(event) {
        if (event.repeat && heldCode !== null && event.code === heldCode) {
            event.preventDefault(); // the key that started the program again, still held
            return;
        }
        heldCode = null;
        if (endWaiter !== null) {
            // A fresh press starts the program again; a key still held from before does not.
            if (!event.repeat && !event.ctrlKey && !event.metaKey && !event.altKey &&
                !modifierNames.includes(event.key) && event.key !== "Tab") {
                event.preventDefault();
                heldCode = event.code;
                startAgain();
            }
            return;
        }
        if (event.isComposing || event.keyCode === 229 || modifierNames.includes(event.key) ||
            !forProgram(event.target) || !ready()) {
            return;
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
            (event.getModifierState && event.getModifierState("AltGraph") ? 8 : 0) |
            (event.shiftKey ? 16 : 0) |
            (textSelected() ? 32 : 0);
        if (Module["_molveran_web_key"](character, modifiers) !== 0) {
            event.preventDefault();
            wake();
        }
    }

    function keyUp(event) {
        if (event.code === heldCode) {
            heldCode = null;
        }
    }

    // Text for the program as the keys that type it, in pieces that fit its buffer (cut only
    // between characters).
    function type(text) {
        if (!ready() || endWaiter !== null || text === "") {
            return;
        }
        const buffer = Module["_molveran_web_text_buffer"]();
        const capacity = Module["_molveran_web_text_capacity"]();
        const encoder = new TextEncoder();
        let piece = "";
        let pieceBytes = 0;
        const send = () => {
            if (pieceBytes > 0) {
                HEAPU8.set(encoder.encode(piece), buffer);
                Module["_molveran_web_text"](pieceBytes);
            }
            piece = "";
            pieceBytes = 0;
        };
        for (const character of text) {
            const bytes = encoder.encode(character).length;
            if (pieceBytes + bytes > capacity) {
                send();
            }
            piece += character;
            pieceBytes += bytes;
        }
        send();
        wake();
    }

    // Ctrl+V, Shift+Insert and the browser's Paste: the text pasted, typed.
    function pasted(event) {
        if (!forProgram(event.target) || !event.clipboardData) {
            return;
        }
        event.preventDefault();
        type(event.clipboardData.getData("text/plain"));
    }

    // Text that the keyboard field took without a key event the program knew (a touch screen's
    // keyboard, a character composed with dead keys): typed, and the field emptied again.
    function typedText(event) {
        if (event.isComposing) {
            return;
        }
        const kind = event.inputType || "";
        if (kind === "insertLineBreak" || kind === "insertParagraph") {
            touchKey("Enter");
        } else if (kind === "deleteContentBackward") {
            touchKey("Backspace");
        } else if (kind === "deleteContentForward") {
            touchKey("Delete");
        } else if (kind.startsWith("insert") && kind !== "insertFromPaste") {
            type(event.data !== null && event.data !== undefined ? event.data : keyboard.value);
        }
        keyboard.value = "";
    }

    // The end of an input method's composition: the characters it made.
    function composed(event) {
        type(event.data || "");
        keyboard.value = "";
    }

    // A key of the touch keys' row (or one that a touch keyboard sent as text), by its name.
    function touchKey(name) {
        if (endWaiter !== null) {
            startAgain();
            return;
        }
        if (!ready()) {
            return;
        }
        if (keyText === 0) {
            keyText = Module["_molveran_web_key_text"]();
        }
        const breakKey = name === "Break";
        stringToUTF8(breakKey ? "Cancel" : name, keyText, 64);
        stringToUTF8(breakKey ? "Pause" : name, keyText + 64, 64);
        if (Module["_molveran_web_key"](0, breakKey ? 1 : 0) !== 0) {
            wake();
        }
        focusKeyboard();
    }

    window.molveran = page;
    return page;
})();
