// The browser build's page in headless Chromium: keys typed as a user types them, the canvas
// read back pixel for pixel and compared with molveran-snapshot's picture of the same keys.
//
// Environment: MOLVERAN_WEB_DIR (the page: index.html, molveran.js, molveran.wasm),
// MOLVERAN_SNAPSHOT (the molveran-snapshot program), and optionally MOLVERAN_CHROMIUM (the
// browser; otherwise chromium, chromium-browser or google-chrome from PATH) and
// MOLVERAN_WEB_SCREENSHOT (a PNG file to write a screenshot of the page with a design into).

import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { PNG } from "pngjs";

const webDir = requiredEnv("MOLVERAN_WEB_DIR");
const snapshotProgram = requiredEnv("MOLVERAN_SNAPSHOT");

function requiredEnv(name) {
    const value = process.env[name];
    if (!value) {
        throw new Error(`${name} is not set`);
    }
    return value;
}

function findBrowser() {
    if (process.env.MOLVERAN_CHROMIUM) {
        return process.env.MOLVERAN_CHROMIUM;
    }
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
        for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
            const candidate = path.join(dir, name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch {
                // not here
            }
        }
    }
    throw new Error("no Chromium on PATH (scripts/install-deps installs Debian's chromium); " +
                    "or set MOLVERAN_CHROMIUM");
}

// A static file server for the page, on the loopback interface only.
function servePage(dir) {
    const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                    ".wasm": "application/wasm" };
    const server = http.createServer((request, response) => {
        const name = new URL(request.url, "http://localhost").pathname;
        const file = path.join(dir, name === "/" ? "index.html" : path.basename(name));
        fs.readFile(file, (error, data) => {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            response.writeHead(200, { "Content-Type": types[path.extname(file)] ||
                                                      "application/octet-stream" });
            response.end(data);
        });
    });
    return new Promise((resolve) => {
        server.listen(0, "127.0.0.1", () => resolve(server));
    });
}

// The keys of a molveran-snapshot key script, as the keyboard presses that type them.
const scriptKeys = { enter: "Enter", esc: "Escape", tab: "Tab", backspace: "Backspace",
                     up: "ArrowUp", down: "ArrowDown", left: "ArrowLeft", right: "ArrowRight",
                     home: "Home", end: "End", ins: "Insert", del: "Delete", pgup: "PageUp",
                     pgdn: "PageDown" };

function presses(script) {
    const out = [];
    for (let i = 0; i < script.length;) {
        if (script[i] === "{" && script[i + 1] !== "{") {
            const close = script.indexOf("}", i);
            const name = script.slice(i + 1, close).toLowerCase();
            if (name === "break") {
                out.push({ key: "c", ctrl: true });
            } else if (/^f([1-9]|1[0-2])$/.test(name)) {
                out.push({ key: name.toUpperCase() });
            } else if (scriptKeys[name]) {
                out.push({ key: scriptKeys[name] });
            } else {
                throw new Error(`no key for {${name}}`);
            }
            i = close + 1;
        } else {
            out.push({ key: script[i] });
            i += script[i] === "{" ? 2 : 1;
        }
    }
    return out;
}

// molveran-snapshot's picture for a key script, as RGBA.
function snapshot(script, dir) {
    const file = path.join(dir, `snapshot-${Math.random().toString(36).slice(2)}.png`);
    const run = spawnSync(snapshotProgram, ["--keys", script, "--png", file], { encoding: "utf8" });
    assert.equal(run.status, 0, `molveran-snapshot failed: ${run.stderr}`);
    const png = PNG.sync.read(fs.readFileSync(file));
    return { width: png.width, height: png.height, data: png.data };
}

describe("the page", { concurrency: false }, () => {
    let server;
    let browser;
    let page;
    let profile;
    let work;
    let url;

    before(async () => {
        work = fs.mkdtempSync(path.join(os.tmpdir(), "molveran-web-"));
        profile = path.join(work, "profile");
        server = await servePage(webDir);
        url = `http://127.0.0.1:${server.address().port}/`;
        const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                      "--disable-component-update", "--disable-sync", "--disable-quic",
                      // A container's small /dev/shm would otherwise crash the renderer.
                      "--disable-dev-shm-usage"];
        // Chromium refuses to start as root with its sandbox; only then it goes.
        if (process.getuid?.() === 0) {
            args.push("--no-sandbox");
        }
        // A fresh, empty profile of its own (puppeteer passes it as --user-data-dir).
        browser = await puppeteer.launch({ executablePath: findBrowser(), headless: true, args,
                                           userDataDir: profile });
        page = await browser.newPage();
        page.on("pageerror", (error) => console.error("page error:", error.message));
        await page.setViewport({ width: 1400, height: 1200, deviceScaleFactor: 1 });
    });

    after(async () => {
        await browser?.close();
        server?.close();
        if (work) {
            fs.rmSync(work, { recursive: true, force: true });
        }
    });

    async function open() {
        await page.goto(url, { waitUntil: "load" });
        await settled();
        await page.evaluate(() => window.molveran.holdBlink(true));
    }

    // Until the program waits for a key with no deadline, or has ended.
    async function settled() {
        await page.waitForFunction(
            () => window.molveran && (window.molveran.idle || window.molveran.exitStatus !== null),
            { timeout: 10000, polling: 20 });
    }

    async function type(script) {
        for (const press of presses(script)) {
            if (press.ctrl) {
                await page.keyboard.down("Control");
                await page.keyboard.press(press.key);
                await page.keyboard.up("Control");
            } else {
                await page.keyboard.press(press.key);
            }
        }
        await settled();
    }

    async function canvas() {
        return page.evaluate(() => {
            const screen = document.getElementById("screen");
            const image = screen.getContext("2d").getImageData(0, 0, screen.width, screen.height);
            const bytes = new Uint8Array(image.data.buffer);
            let text = "";
            for (let i = 0; i < bytes.length; i += 0x8000) {
                text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            }
            return { width: image.width, height: image.height, data: btoa(text) };
        });
    }

    // The canvas against molveran-snapshot's picture for the whole script typed so far.
    async function expectPicture(script) {
        const shown = await canvas();
        const expected = snapshot(script, work);
        assert.equal(`${shown.width} x ${shown.height}`, `${expected.width} x ${expected.height}`,
                     `picture size after ${script}`);
        const bytes = Buffer.from(shown.data, "base64");
        let differing = 0;
        let first = null;
        for (let i = 0; i < bytes.length; i += 4) {
            for (let c = 0; c < 4; ++c) {
                if (bytes[i + c] !== expected.data[i + c]) {
                    ++differing;
                    first ??= { x: (i / 4) % shown.width, y: Math.floor(i / 4 / shown.width),
                                shown: [...bytes.subarray(i, i + 4)],
                                expected: [...expected.data.subarray(i, i + 4)] };
                    break;
                }
            }
        }
        assert.equal(differing, 0, `${differing} pixels differ after ${script}; first: ` +
                                   JSON.stringify(first));
    }

    async function state() {
        return page.evaluate(() => ({ bells: window.molveran.bells,
                                      exitStatus: window.molveran.exitStatus,
                                      ended: !document.getElementById("ended").hidden }));
    }

    it("shows the title screen at once, at a whole multiple of 640 x 480", async () => {
        await open();
        const shown = await page.evaluate(() => {
            const screen = document.getElementById("screen");
            return { firstShown: window.molveran.firstShown, width: screen.style.width,
                     height: screen.style.height, rendering: screen.style.imageRendering };
        });
        console.log(`first screen ${shown.firstShown.toFixed(0)} ms after the page started`);
        // About 0.1 s from a local server; the bound leaves room for a loaded test machine.
        assert.ok(shown.firstShown < 2500, `first screen after ${shown.firstShown} ms`);
        assert.deepEqual([shown.width, shown.height, shown.rendering],
                         ["1280px", "960px", "pixelated"]);
        await expectPicture("");
    });

    it("scales by whole multiples of device pixels, and smooths only below 1:1", async () => {
        const cases = [
            { width: 1400, height: 1200, scale: 1, shown: ["1280px", "960px", "pixelated"] },
            { width: 1000, height: 800, scale: 1, shown: ["640px", "480px", "pixelated"] },
            { width: 1000, height: 800, scale: 2, shown: ["640px", "480px", "pixelated"] },
            { width: 1000, height: 1200, scale: 1.5, shown: ["853.333px", "640px", "pixelated"] },
            { width: 480, height: 700, scale: 1, shown: ["480px", "360px", "auto"] },
        ];
        for (const c of cases) {
            await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.scale });
            await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
            const shown = await page.evaluate(() => {
                const screen = document.getElementById("screen");
                return [screen.style.width, screen.style.height, screen.style.imageRendering]
                    .map((v) => v.replace(/(\.\d{3})\d+px$/, "$1px"));
            });
            assert.deepEqual(shown, c.shown, JSON.stringify(c));
        }
        await page.setViewport({ width: 1400, height: 1200, deviceScaleFactor: 1 });
    });

    it("blinks the cursor at a line prompt, as the display does at 70 frames a second", async () => {
        await open();
        await page.evaluate(() => window.molveran.holdBlink(false));
        // The title's prompt waits with the cursor after "Press <ENTER> to continue.": sample
        // its cell's bottom scan line for about five blink phases (8 frames each).
        const seen = await page.evaluate(async () => {
            const context = document.getElementById("screen").getContext("2d");
            const samples = new Set();
            const until = performance.now() + 600;
            while (performance.now() < until) {
                const row = context.getImageData(0, 24 * 16 + 15, 640, 1).data;
                samples.add(Array.from(row).join(","));
                await new Promise((resolve) => setTimeout(resolve, 10));
            }
            return samples.size;
        });
        assert.equal(seen, 2, "the cursor's scan line should take exactly two looks");
        await page.evaluate(() => window.molveran.holdBlink(true));
    });

    it("draws a whole NPN design, and Y gives the form again", async () => {
        await open();
        const npn = "{Enter}n{Enter}9{Enter}150{Enter}5{Enter}";
        await type(npn);
        await expectPicture(npn);
        if (process.env.MOLVERAN_WEB_SCREENSHOT) {
            await page.screenshot({ path: process.env.MOLVERAN_WEB_SCREENSHOT });
        }
        await type("y");
        await expectPicture(npn + "y");
    });

    it("draws a whole PNP design typed with line editing", async () => {
        await open();
        const pnp = "{Enter}p{Enter}-8{Backspace}9{Enter}15{Left}{End}0{Enter}10{Enter}";
        await type(pnp);
        await expectPicture(pnp);
    });

    it("refuses an answer out of range with the bell", async () => {
        await open();
        const before = (await state()).bells;
        const script = "{Enter}n{Enter}99{Enter}";
        await type(script);
        await expectPicture(script);
        assert.equal((await state()).bells, before + 1);
    });

    it("refuses a character that code page 437 lacks with the bell, and types one it has",
       async () => {
        await open();
        await type("{Enter}");
        const bells = (await state()).bells;
        // Characters that a US keyboard cannot type arrive as the browser would send them.
        await page.evaluate(() => {
            for (const [key, code] of [["\u20ac", "KeyE"], ["\u00e9", "Digit2"]]) {
                window.dispatchEvent(new KeyboardEvent("keydown", { key, code, cancelable: true }));
            }
        });
        await settled();
        assert.equal((await state()).bells, bells + 1);
        // The accented letter stands where the answer is typed, as code 130 of code page 437.
        await expectPicture("{Enter}\u00e9");
    });

    it("starts over on S", async () => {
        await open();
        const script = "{Enter}n{Enter}9{Enter}s{Enter}";
        await type(script);
        await expectPicture(script);
    });

    it("ends on Q, says so, and starts again at a key", async () => {
        await open();
        await type("{Enter}q{Enter}");
        await expectPicture("{Enter}q{Enter}");
        assert.deepEqual(await state(), { bells: 0, exitStatus: 0, ended: true });
        await type("x");
        assert.equal((await state()).ended, false);
        await page.evaluate(() => window.molveran.holdBlink(true));
        await expectPicture("");
    });

    it("stops on Ctrl+C after *Break* and a key", async () => {
        await open();
        await type("{Enter}n{Enter}{Break}");
        await expectPicture("{Enter}n{Enter}{Break}");
        assert.equal((await state()).ended, false);
        await type("x");
        const end = await state();
        assert.deepEqual([end.exitStatus, end.ended], [0, true]);
    });
});
