// The browser build's page in headless Chromium: keys typed as a user types them, the canvas
// read back pixel for pixel and compared with molveran-snapshot's picture of the same keys,
// scaled sharply to the canvas's size in device pixels; the page around the program: its layout
// at every size and ratio, its text for readers, the keys that stay the browser's, loading.
//
// Environment: MOLVERAN_WEB_DIR (the page: index.html, molveran.js, molveran.wasm),
// MOLVERAN_SNAPSHOT (the molveran-snapshot program), MOLVERAN_CHECK (the molveran-check program,
// whose verdicts the page's must be; the test that compares them is skipped without it), and
// optionally MOLVERAN_CHROMIUM (the browser; otherwise chromium, chromium-browser or
// google-chrome from PATH) and MOLVERAN_WEB_SCREENSHOT (a PNG file to write a screenshot of the
// page with a design into).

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

// A static file server for the page, on the loopback interface only. Files named in `missing`
// answer 404; those in `delayed` (name to milliseconds) answer that much later.
function servePage(dir, { missing = new Set(), delayed = new Map() } = {}) {
    const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                    ".wasm": "application/wasm", ".png": "image/png", ".svg": "image/svg+xml" };
    const server = http.createServer((request, response) => {
        const name = new URL(request.url, "http://localhost").pathname;
        const file = path.join(dir, name === "/" ? "index.html" : path.basename(name));
        if (missing.has(path.basename(file))) {
            response.writeHead(404, "Not Found").end();
            return;
        }
        setTimeout(() => fs.readFile(file, (error, data) => {
            if (error) {
                response.writeHead(404, "Not Found").end();
                return;
            }
            response.writeHead(200, { "Content-Type": types[path.extname(file)] ||
                                                      "application/octet-stream" });
            response.end(data);
        }), delayed.get(path.basename(file)) || 0);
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

// molveran-check's verdict on the design of these answers, in its words.
function checkedSummary(answers, dir) {
    const run = spawnSync(process.env.MOLVERAN_CHECK,
                          ["--json", "--log", path.join(dir, "check.log"), ...answers],
                          { encoding: "utf8" });
    assert.ok(run.stdout !== "", `molveran-check said nothing: ${run.stderr}`);
    return JSON.parse(run.stdout).summary;
}

// The page's simulator: its module's name, with the version it carries.
const engineFile = fs.readdirSync(webDir).find((name) => /^eecircuit-engine-.*\.js$/.test(name));

// The area that one target pixel covers along an axis, as the program scales (each weight in
// units of gcd(source, target) / target of a source pixel).
function spans(source, target) {
    const gcd = (a, b) => (b === 0 ? a : gcd(b, a % b));
    const unit = gcd(source, target);
    const out = [];
    for (let t = 0; t < target; ++t) {
        const begin = t * source;
        const end = begin + source;
        const first = Math.floor(begin / target);
        const weights = [];
        for (let i = first; i * target < end; ++i) {
            weights.push((Math.min(end, (i + 1) * target) - Math.max(begin, i * target)) / unit);
        }
        out.push({ first, weights });
    }
    return out;
}

// An RGBA picture scaled sharply to width x height, written here from the definition: each
// pixel the mean of the source it covers, weighted by the share covered, rounded to the nearest
// level. The page must show exactly this.
function scaleSharp(image, width, height) {
    const across = spans(image.width, width);
    const down = spans(image.height, height);
    const whole = across[0].weights.reduce((a, b) => a + b) * down[0].weights.reduce((a, b) => a + b);
    const rows = new Float64Array(image.height * width * 3);
    for (let y = 0; y < image.height; ++y) {
        for (let x = 0; x < width; ++x) {
            const { first, weights } = across[x];
            for (let c = 0; c < 3; ++c) {
                let sum = 0;
                weights.forEach((w, k) => { sum += w * image.data[4 * (y * image.width + first + k) + c]; });
                rows[3 * (y * width + x) + c] = sum;
            }
        }
    }
    const out = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; ++y) {
        const { first, weights } = down[y];
        for (let x = 0; x < width; ++x) {
            for (let c = 0; c < 3; ++c) {
                let sum = 0;
                weights.forEach((w, k) => { sum += w * rows[3 * ((first + k) * width + x) + c]; });
                out[4 * (y * width + x) + c] = Math.floor((sum + Math.floor(whole / 2)) / whole);
            }
            out[4 * (y * width + x) + 3] = 255;
        }
    }
    return { width, height, data: out };
}

// The first pixel where two RGBA pictures of the same size differ, and how many do.
function differences(shown, expected) {
    let differing = 0;
    let first = null;
    for (let i = 0; i < shown.data.length; i += 4) {
        for (let c = 0; c < 4; ++c) {
            if (shown.data[i + c] !== expected.data[i + c]) {
                ++differing;
                first ??= { x: (i / 4) % shown.width, y: Math.floor(i / 4 / shown.width),
                            shown: [...shown.data.subarray(i, i + 4)],
                            expected: [...expected.data.subarray(i, i + 4)] };
                break;
            }
        }
    }
    return { differing, first };
}

const npn = "{Enter}n{Enter}9{Enter}150{Enter}5{Enter}";

describe("the page", { concurrency: false }, () => {
    let server;
    let brokenServer;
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
        await browser.defaultBrowserContext().overridePermissions(
            url.replace(/\/$/, ""), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
        page = await browser.newPage();
        page.on("pageerror", (error) => console.error("page error:", error.message));
        await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
    });

    after(async () => {
        await browser?.close();
        server?.close();
        brokenServer?.close();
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
        const shown = await page.evaluate(() => {
            const screen = document.getElementById("screen");
            const image = screen.getContext("2d").getImageData(0, 0, screen.width, screen.height);
            const bytes = new Uint8Array(image.data.buffer);
            let text = "";
            for (let i = 0; i < bytes.length; i += 0x8000) {
                text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            }
            return { width: image.width, height: image.height, data: btoa(text) };
        });
        return { ...shown, data: Buffer.from(shown.data, "base64") };
    }

    // The canvas against molveran-snapshot's picture for the whole script typed so far,
    // scaled sharply to the canvas's size.
    async function expectPicture(script) {
        const shown = await canvas();
        const expected = scaleSharp(snapshot(script, work), shown.width, shown.height);
        const { differing, first } = differences(shown, expected);
        assert.equal(differing, 0, `${differing} pixels differ after ${script} at ` +
                                   `${shown.width} x ${shown.height}; first: ${JSON.stringify(first)}`);
    }

    async function state() {
        return page.evaluate(() => ({ bells: window.molveran.bells,
                                      exitStatus: window.molveran.exitStatus,
                                      ended: !document.getElementById("ended").hidden }));
    }

    // The canvas in device pixels: its backing size, place and size on the page.
    async function placement() {
        return page.evaluate(() => {
            const screen = document.getElementById("screen");
            const stage = document.getElementById("stage");
            const box = screen.getBoundingClientRect();
            const ratio = window.devicePixelRatio;
            return { width: screen.width, height: screen.height, ratio,
                     left: box.left * ratio, top: box.top * ratio,
                     shownWidth: box.width * ratio, shownHeight: box.height * ratio,
                     roomWidth: Math.floor(stage.clientWidth * ratio),
                     roomHeight: Math.floor(stage.clientHeight * ratio),
                     windowWidth: document.documentElement.clientWidth * ratio,
                     windowHeight: window.innerHeight * ratio };
        });
    }

    // The line under the parts list once the design's check has ended: its verdict.
    async function verdict() {
        await page.waitForFunction(() => {
            const line = document.getElementById("verdict");
            return !line.hidden && !line.textContent.startsWith("Checking");
        }, { timeout: 30000, polling: 20 });
        return page.evaluate(() => ({
            line: document.getElementById("verdict").textContent,
            mirror: document.getElementById("screen-verdict").textContent,
            said: Array.from(document.getElementById("announce").children, (p) => p.textContent),
        }));
    }

    async function nextFrame() {
        await page.evaluate(() => new Promise((resolve) =>
            requestAnimationFrame(() => requestAnimationFrame(resolve))));
    }

    it("shows the title screen at once, as large as the window allows", async () => {
        await open();
        const first = await page.evaluate(() => window.molveran.firstShown);
        console.log(`first screen ${first.toFixed(0)} ms after the page started`);
        // About 0.1 s from a local server; the bound leaves room for a loaded test machine.
        assert.ok(first < 2500, `first screen after ${first} ms`);
        const shown = await placement();
        assert.deepEqual([shown.width, shown.height], [1024, 768]);
        await expectPicture("");
    });

    it("fills the window at every size and ratio, in whole device pixels", async () => {
        const cases = [
            { width: 1920, height: 1080, scale: 1, picture: [1440, 1080] },
            { width: 1366, height: 768, scale: 1, picture: [1024, 768] },
            { width: 1366, height: 768, scale: 1.25, picture: [1280, 960] },
            { width: 1366, height: 768, scale: 1.5, picture: [1536, 1152] },
            { width: 1366, height: 768, scale: 2, picture: [2048, 1536] },
            { width: 1366, height: 768, scale: 3, picture: [3072, 2304] },
            { width: 1920, height: 1080, scale: 1.25, picture: [1800, 1350] },
            { width: 390, height: 844, scale: 3, picture: [1168, 876] },
            { width: 1000, height: 1200, scale: 1.5, picture: [1500, 1125] },
        ];
        for (const c of cases) {
            await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.scale });
            await nextFrame();
            await page.evaluate(() => window.dispatchEvent(new Event("resize")));
            await page.waitForFunction((w) => document.getElementById("screen").width === w,
                                       { timeout: 5000 }, c.picture[0]).catch(() => {});
            const shown = await placement();
            const what = JSON.stringify(c) + " " + JSON.stringify(shown);
            assert.deepEqual([shown.width, shown.height], c.picture, what);
            // Drawn one for one: the canvas's place and size on the screen are whole device
            // pixels, and its size is its picture's.
            for (const v of [shown.left, shown.top]) {
                assert.ok(Math.abs(v - Math.round(v)) < 0.02, `not a whole device pixel: ${what}`);
            }
            assert.ok(Math.abs(shown.shownWidth - shown.width) < 0.02, what);
            assert.ok(Math.abs(shown.shownHeight - shown.height) < 0.02, what);
            // The largest that fits: it meets the edges of its room across or down.
            assert.ok(shown.roomWidth - shown.width <= 2 || shown.roomHeight - shown.height <= 2,
                      what);
        }
        await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
    });

    it("shows every row and column alike at fractional ratios", async () => {
        await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
        await open();
        await type(npn);
        for (const scale of [1.25, 1.5]) {
            // The same window on a screen of another ratio: no resize, only the ratio.
            await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: scale });
            // A real screen tells the page through the query of its resolution; the emulated
            // ratio tells it nothing, and the page's own resize is the nearest to it.
            await page.evaluate(() => window.dispatchEvent(new Event("resize")));
            await page.waitForFunction((w) => document.getElementById("screen").width === w,
                                       { timeout: 5000 }, Math.round(1024 * scale));
            await page.evaluate(() => window.molveran.holdBlink(true));
            await nextFrame();
            // What reaches the screen: the screenshot's pixels where the canvas lies, against
            // the sharp scaling of the program's picture. A row or column dropped or doubled
            // anywhere shows as a difference.
            const shown = await placement();
            const shot = PNG.sync.read(await page.screenshot({ type: "png" }));
            const crop = Buffer.alloc(shown.width * shown.height * 4);
            for (let y = 0; y < shown.height; ++y) {
                const from = ((y + Math.round(shown.top)) * shot.width + Math.round(shown.left)) * 4;
                shot.data.copy(crop, y * shown.width * 4, from, from + shown.width * 4);
            }
            const expected = scaleSharp(snapshot(npn, work), shown.width, shown.height);
            const { differing, first } = differences(
                { width: shown.width, height: shown.height, data: crop }, expected);
            assert.equal(differing, 0, `at ${scale}: ${differing} pixels of the screen differ; ` +
                                       `first ${JSON.stringify(first)}`);
        }
        await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
    });

    it("draws the text screen's rows evenly at 4:3, the title's double lines alike", async () => {
        await page.setViewport({ width: 640, height: 480, deviceScaleFactor: 1 });
        await open();
        const shown = await canvas();
        assert.deepEqual([shown.width, shown.height], [640, 480]);
        // The title box's double top edge on the text screen: two yellow scan lines with blue
        // between them (rows 1 and 3 of the cell at row 5). Down a column through them, each
        // line brings the same light: 1.2 scan lines of the 480.
        const text = snapshot("", work);
        const column = 320;
        const light = (image, y) => image.data[4 * (y * image.width + column)]; // red: 0 on blue
        const lines = [];
        for (let y = 0; y + 1 < text.height && lines.length < 2; ++y) {
            if (light(text, y) > 200 && y >= 4 * 16) {
                lines.push(y);
            }
        }
        assert.equal(lines.length, 2, "the double line in the picture itself");
        const shares = lines.map((line) => {
            // The target scan lines that this source line reaches: [1.2 line, 1.2 line + 1.2).
            // The blue line between the two is as high, so no target line reaches both.
            let sum = 0;
            for (let y = Math.floor(line * 1.2); y < line * 1.2 + 1.2; ++y) {
                sum += light(shown, y) / light(text, line);
            }
            return sum;
        });
        for (const share of shares) {
            assert.ok(Math.abs(share - 1.2) < 0.05, `a scan line of the double line is ${share} ` +
                                                     `lines high; both: ${shares}`);
        }
        await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
    });

    it("blinks the cursor at a line prompt, as the display does at 70 frames a second, and " +
       "holds it steady where the user asks for no motion", async () => {
        for (const [motion, looks] of [["no-preference", 2], ["reduce", 1]]) {
            await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: motion }]);
            await open();
            await page.evaluate(() => window.molveran.holdBlink(false));
            // The title's prompt waits with the cursor after "Press <ENTER> to continue.":
            // sample its cell's bottom scan line for about five blink phases (8 frames each).
            const seen = await page.evaluate(async () => {
                const screen = document.getElementById("screen");
                const context = screen.getContext("2d");
                const y = Math.floor(((24 * 16 + 15.5) * screen.height) / 400);
                const samples = new Set();
                const until = performance.now() + 600;
                while (performance.now() < until) {
                    samples.add(Array.from(context.getImageData(0, y, screen.width, 1).data).join(","));
                    await new Promise((resolve) => setTimeout(resolve, 10));
                }
                return samples.size;
            });
            assert.equal(seen, looks, `the cursor's scan line should take ${looks} looks (${motion})`);
        }
        await page.emulateMediaFeatures([]);
        await page.evaluate(() => window.molveran.holdBlink(true));
    });

    it("draws a whole NPN design with its parts list as text, and Y gives the form again",
       async () => {
        await open();
        await type(npn);
        await expectPicture(npn);
        const parts = await page.evaluate(() => ({
            hidden: document.getElementById("result").hidden,
            text: document.getElementById("parts").textContent,
            verdictHidden: document.getElementById("verdict").hidden,
            verdict: document.getElementById("verdict").textContent,
        }));
        assert.equal(parts.hidden, false);
        assert.match(parts.text, /^Q1 +2N5089$/m);
        assert.match(parts.text, /^R1 +9\.1 K\u03a9$/m);
        assert.match(parts.text, /^Freq +150 Hz$/m);
        // Under the parts list the check under way, then the design's verdict.
        assert.equal(parts.verdictHidden, false);
        assert.match(parts.verdict, /^(Checking the design by simulation\.\.\.|holds: )/);
        assert.match((await verdict()).line, /^holds: 151 Hz/);
        if (process.env.MOLVERAN_WEB_SCREENSHOT) {
            await page.screenshot({ path: process.env.MOLVERAN_WEB_SCREENSHOT });
        }
        await type("y");
        await expectPicture(npn + "y");
        assert.equal(await page.evaluate(() => document.getElementById("result").hidden), true);
        assert.equal(await page.evaluate(() => document.getElementById("verdict").hidden), true);
    });

    it("checks each design as molveran-check does: one that holds, one that latches",
       { skip: !process.env.MOLVERAN_CHECK && "MOLVERAN_CHECK is not set" }, async () => {
        await open();
        const latches = "y" + "n{Enter}9{Enter}1000{Enter}5{Enter}";
        let script = "";
        for (const [answers, keys] of [[["n", "9", "150", "5"], npn],
                                       [["n", "9", "1000", "5"], latches]]) {
            await type(keys);
            script += keys;
            const expected = checkedSummary(answers, work);
            const shown = await verdict();
            assert.equal(shown.line, expected, answers.join(" "));
            // In the screen's text and said in the live region as well.
            assert.equal(shown.mirror, expected);
            assert.equal(shown.said.at(-1), expected);
            // The described screen is as it was.
            await expectPicture(script);
        }
        const checks = await page.evaluate(() => ({ ...window.molveranChecks }));
        console.log(`the page's simulator: first verdict ${checks.firstAnswer.toFixed(0)} ms ` +
                    `after the page started, the last run ${checks.lastRunMs.toFixed(0)} ms`);
        assert.equal(checks.workers, 1, "one worker for both designs");
    });

    it("shows no verdict of a design typed over, and the next design gets its own", async () => {
        // The simulator arrives late, as over a slow connection: the first design is left while
        // it loads, and only the second one is simulated.
        brokenServer?.close();
        brokenServer = await servePage(webDir, { delayed: new Map([[engineFile, 1500]]) });
        await page.goto(`http://127.0.0.1:${brokenServer.address().port}/`, { waitUntil: "load" });
        await settled();
        await type(npn + "y");
        assert.equal(await page.evaluate(() => document.getElementById("verdict").hidden), true);
        await type("n{Enter}9{Enter}1000{Enter}5{Enter}");
        const shown = await verdict();
        assert.match(shown.line, /^does not oscillate: /);
        assert.ok(!shown.said.some((line) => line.startsWith("holds")), JSON.stringify(shown.said));
        const checks = await page.evaluate(() => ({ ...window.molveranChecks }));
        assert.equal(checks.runs, 1, "the design typed over was not simulated");
        assert.equal(checks.workers, 1);
    });

    it("says how to check a design with molveran-check where its simulator cannot load",
       async () => {
        brokenServer?.close();
        brokenServer = await servePage(webDir, { missing: new Set([engineFile]) });
        await page.goto(`http://127.0.0.1:${brokenServer.address().port}/`, { waitUntil: "load" });
        await settled();
        await page.evaluate(() => window.molveran.holdBlink(true));
        await type(npn);
        const shown = await verdict();
        assert.match(shown.line, new RegExp("^Not checked here \\(the simulator \\(" +
                                            engineFile.replace(/\./g, "\\.") +
                                            "\\) could not be loaded"));
        assert.match(shown.line, /\): molveran-check n 9 150 5 simulates it and says whether it holds/);
        await expectPicture(npn);
    });

    it("draws a whole PNP design typed with line editing", async () => {
        await open();
        const pnp = "{Enter}p{Enter}-8{Backspace}9{Enter}15{Left}{End}0{Enter}10{Enter}";
        await type(pnp);
        await expectPicture(pnp);
    });

    it("says each question, the answer as typed and each refusal in its live region", async () => {
        await open();
        const said = () => page.evaluate(() =>
            Array.from(document.getElementById("announce").children, (p) => p.textContent));
        assert.ok((await said()).some((s) => s.includes("Press <ENTER> to continue.")));
        await type("{Enter}");
        let now = await said();
        assert.ok(now.at(-1).includes("NPN design or PNP design."), JSON.stringify(now));
        await type("n{Enter}");
        now = await said();
        assert.ok(now.some((s) => s === "n"), "the answer as typed: " + JSON.stringify(now));
        assert.ok(now.at(-1).includes("Supply voltage"), JSON.stringify(now));
        await type("99{Enter}");
        now = await said();
        assert.ok(now.at(-1).includes("Must be 40 volts or less for this design."),
                  JSON.stringify(now));
        // The screen as text holds what the screen shows, without its frames.
        const mirror = await page.evaluate(() => document.getElementById("screen-text").textContent);
        assert.match(mirror, /Must be 40 volts or less for this design\./);
        assert.doesNotMatch(mirror, /[\u2550\u2551]/);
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
                document.getElementById("keyboard").dispatchEvent(
                    new KeyboardEvent("keydown", { key, code, cancelable: true, bubbles: true }));
            }
        });
        await settled();
        assert.equal((await state()).bells, bells + 1);
        // The accented letter stands where the answer is typed, as code 130 of code page 437.
        await expectPicture("{Enter}\u00e9");
    });

    it("types what Ctrl+V and Shift+Insert paste, and what an input method composes", async () => {
        await open();
        await type("{Enter}n{Enter}");
        await page.evaluate(() => navigator.clipboard.writeText("12"));
        await page.keyboard.down("Control");
        await page.keyboard.press("v");
        await page.keyboard.up("Control");
        await settled();
        await expectPicture("{Enter}n{Enter}12");
        await page.keyboard.down("Shift");
        await page.keyboard.press("Insert");
        await page.keyboard.up("Shift");
        await settled();
        await expectPicture("{Enter}n{Enter}1212");
        // A composition's end brings its characters; the field is left empty.
        await page.evaluate(() => {
            const field = document.getElementById("keyboard");
            field.dispatchEvent(new CompositionEvent("compositionend", { data: "3", bubbles: true }));
        });
        await settled();
        await expectPicture("{Enter}n{Enter}12123");
        assert.equal(await page.evaluate(() => document.getElementById("keyboard").value), "");
    });

    it("leaves the browser its keys: Ctrl+C copies a selection, Tab reaches the link",
       async () => {
        await open();
        await type("{Enter}n{Enter}");
        await page.evaluate(() => {
            const range = document.createRange();
            range.selectNodeContents(document.querySelector("#about p"));
            window.getSelection().removeAllRanges();
            window.getSelection().addRange(range);
        });
        await page.keyboard.down("Control");
        await page.keyboard.press("c");
        await page.keyboard.up("Control");
        await settled();
        const copied = await page.evaluate(() => navigator.clipboard.readText());
        assert.match(copied, /two-transistor astable multivibrator/);
        await expectPicture("{Enter}n{Enter}"); // no *Break*
        await page.evaluate(() => window.getSelection().removeAllRanges());

        await page.focus("#keyboard");
        const reached = [];
        for (let i = 0; i < 3; ++i) {
            await page.keyboard.press("Tab");
            reached.push(await page.evaluate(() => document.activeElement.textContent ||
                                                  document.activeElement.id));
        }
        assert.ok(reached.includes("Where the designs hold"), JSON.stringify(reached));
        await expectPicture("{Enter}n{Enter}"); // no tab typed
        await page.keyboard.down("Shift");
        for (let i = 0; i < 3 && await page.evaluate(() => document.activeElement.id) !== "keyboard";
             ++i) {
            await page.keyboard.press("Tab");
        }
        await page.keyboard.up("Shift");
        assert.equal(await page.evaluate(() => document.activeElement.id), "keyboard");
    });

    it("starts over on S", async () => {
        await open();
        const script = "{Enter}n{Enter}9{Enter}s{Enter}";
        await type(script);
        await expectPicture(script);
    });

    it("ends on Q, says so, and starts again at a fresh key, not at one still held", async () => {
        await open();
        await type("{Enter}q{Enter}");
        await expectPicture("{Enter}q{Enter}");
        assert.deepEqual(await state(), { bells: 0, exitStatus: 0, ended: true });
        // Enter still held from the answer: its repeats do not start the program again.
        await page.evaluate(() => document.getElementById("ended").querySelector("button").blur());
        await page.evaluate(() => window.dispatchEvent(new KeyboardEvent("keydown", {
            key: "Enter", code: "Enter", repeat: true, cancelable: true })));
        assert.equal((await state()).ended, true);
        await type("x");
        assert.equal((await state()).ended, false);
        await settled();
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

    it("types on a phone: a tap brings up the keyboard, its text and the row of keys arrive",
       async () => {
        await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                                 hasTouch: true });
        await open();
        await page.evaluate(() => document.activeElement.blur());
        await page.tap("#screen");
        assert.equal(await page.evaluate(() => document.activeElement.id), "keyboard");
        const shown = await page.evaluate(() => ({
            row: getComputedStyle(document.getElementById("touch-keys")).display,
            mirror: getComputedStyle(document.getElementById("mirror")).position,
        }));
        assert.deepEqual(shown, { row: "flex", mirror: "static" });
        // A touch keyboard sends text without the key events of a real keyboard.
        await page.tap('#touch-keys [data-key="Enter"]');
        await settled();
        await page.keyboard.sendCharacter("n");
        await page.tap('#touch-keys [data-key="Enter"]');
        await settled();
        await page.keyboard.sendCharacter("9");
        await page.tap('#touch-keys [data-key="Backspace"]');
        await page.keyboard.sendCharacter("12");
        await page.tap('#touch-keys [data-key="Enter"]');
        await settled();
        await expectPicture("{Enter}n{Enter}12{Enter}");
        assert.equal(await page.evaluate(() => document.getElementById("keyboard").value), "");
        await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
    });

    it("links to where the designs hold, a page of its own with the map", async () => {
        await open();
        const link = await page.$eval("#about a", (a) => a.href);
        await page.goto(link, { waitUntil: "load" });
        const seen = await page.evaluate(() => {
            const map = document.querySelector("img");
            return { title: document.querySelector("h1").textContent,
                     text: document.body.textContent,
                     map: map !== null && map.complete ? [map.naturalWidth, map.naturalHeight] : null };
        });
        assert.equal(seen.title, "Where the designs hold");
        assert.match(seen.text, /The ratio R2 \/ R1 decides/);
        assert.match(seen.text, /\u00d7|3330 designs/);
        assert.ok(seen.map !== null && seen.map[0] > 100, "the map: " + JSON.stringify(seen.map));
    });

    it("says in a sentence when the program cannot be loaded", async () => {
        brokenServer?.close();
        brokenServer = await servePage(webDir, { missing: new Set(["molveran.wasm"]) });
        await page.goto(`http://127.0.0.1:${brokenServer.address().port}/`, { waitUntil: "load" });
        await page.waitForFunction(() => "failed" in document.getElementById("loading").dataset,
                                   { timeout: 10000 });
        const sentence = await page.$eval("#loading", (e) => e.textContent.trim());
        assert.match(sentence, /HTTP 404/);
        assert.match(sentence, /molveran\.wasm/);
        assert.match(sentence, /make serve-web/);
    });
});
