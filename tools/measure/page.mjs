// The web page's figures for molveran-measure (Page.cpp): the bytes a browser receives until the
// first frame and the time to it, for molveran's page and for a minimal canvas page that shows
// the same title screen as a PNG drawn onto a canvas of the same size. Both are served from one
// loopback server that sends FILE.br or FILE.gz where the browser accepts them (as make
// serve-web does), to headless Chromium with an empty cache each time, alternately.
//
//   node page.mjs PAGE_DIR TITLE_PNG PUPPETEER_DIR RUNS
//
// Prints one line a run and subject: "SUBJECT bytes N raw N first MS".

import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const [pageDir, titlePng, puppeteerDir, runsText] = process.argv.slice(2);
const puppeteer = (await import(pathToFileURL(path.join(puppeteerDir, "lib/esm/puppeteer/puppeteer-core.js")))).default;
const runs = Number(runsText) || 5;
const viewport = { width: 1366, height: 768, deviceScaleFactor: 1 };

// The minimal page: the title's picture drawn at the size molveran's page shows it.
const minimalDir = fs.mkdtempSync(path.join(os.tmpdir(), "molveran-minimal-"));
fs.copyFileSync(titlePng, path.join(minimalDir, "title.png"));
fs.writeFileSync(path.join(minimalDir, "index.html"), `<!doctype html>
<html><head><meta charset="utf-8"><title>canvas</title></head>
<body style="margin:0;background:#000">
<canvas id="c" width="1024" height="768"></canvas>
<script>
const picture = new Image();
picture.onload = () => {
  const context = document.getElementById("c").getContext("2d");
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, 0, 1024, 768);
  requestAnimationFrame(() => { window.firstShown = performance.now(); });
};
picture.src = "title.png";
</script></body></html>
`);

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
                ".wasm": "application/wasm", ".png": "image/png", ".svg": "image/svg+xml" };
let raw = 0; // the bytes of the files themselves, uncompressed, since the last count
function serve(dir) {
    const server = http.createServer((request, response) => {
        const name = new URL(request.url, "http://localhost").pathname;
        const file = path.join(dir, name === "/" ? "index.html" : path.basename(name));
        if (!fs.existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        const accepted = request.headers["accept-encoding"] || "";
        let sent = file;
        const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream" };
        for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
            if (accepted.includes(encoding) && fs.existsSync(file + suffix)) {
                sent = file + suffix;
                headers["Content-Encoding"] = encoding;
                break;
            }
        }
        raw += fs.statSync(file).size;
        response.writeHead(200, headers);
        response.end(fs.readFileSync(sent));
    });
    return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const servers = { molveran: await serve(pageDir), minimal: await serve(minimalDir) };
const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage"];
if (process.getuid?.() === 0) {
    args.push("--no-sandbox");
}
const browser = await puppeteer.launch({ executablePath: process.env.MOLVERAN_CHROMIUM || "/usr/bin/chromium",
                                         headless: true, args });
for (let run = 0; run < runs; ++run) {
    const order = run % 2 === 0 ? ["molveran", "minimal"] : ["minimal", "molveran"];
    for (const subject of order) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport(viewport);
        raw = 0;
        await page.goto(`http://127.0.0.1:${servers[subject].address().port}/`, { waitUntil: "load" });
        await page.waitForFunction(() => (window.molveran && window.molveran.firstShown !== null) ||
                                         window.firstShown !== undefined, { timeout: 20000 });
        const figures = await page.evaluate(() => {
            const first = window.molveran ? window.molveran.firstShown : window.firstShown;
            let bytes = 0;
            for (const entry of performance.getEntriesByType("navigation")
                .concat(performance.getEntriesByType("resource"))) {
                if (entry.startTime <= first) {
                    bytes += entry.encodedBodySize;
                }
            }
            return { first, bytes };
        });
        console.log(`${subject} bytes ${figures.bytes} raw ${raw} first ${figures.first.toFixed(1)}`);
        await context.close();
    }
}
await browser.close();
for (const server of Object.values(servers)) {
    server.close();
}
fs.rmSync(minimalDir, { recursive: true, force: true });
