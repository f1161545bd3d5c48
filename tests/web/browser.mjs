// The page served from build/web on a loopback port, and the system's
// chromium driven headless. Nothing here downloads a browser.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves `dir` on 127.0.0.1; resolves to { url, close }.
export function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      // Open connections go too: a closed server is a page gone offline.
      close: () => new Promise((r) => { server.close(r); server.closeAllConnections(); }),
    }));
  });
}

export const chromiumPath = process.env.WOOF_CHROMIUM || '/usr/bin/chromium';

// A new browser with an empty profile of its own; `extra` adds flags.
export async function launch(extra = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'woof-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true,
                                           args, ignoreDefaultArgs: ['--headless=new'] });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); fs.rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

// Runs the case that `node SCRIPT CASE` names, in a new browser, and sets
// the exit status (2 for a wrong call, 1 for a failed case). The built page
// is WOOF_WEB, which must hold `needs`; WOOF_BIN, the desktop program, is
// asked for unless `desktop` is false. A case gets { browser, url, dir }:
// url where the page is served unless `served` is false, dir a folder of
// its own when `tempPrefix` names one; `flags(name)` adds browser flags.
export async function runCase(script, cases, { needs = 'woofingtale.wasm', desktop = true, served = true,
                                               tempPrefix = null, flags = () => [] } = {}) {
  const name = process.argv[2];
  if (!cases[name]) {
    console.error(`usage: node ${script} ${Object.keys(cases).join('|')}`);
    process.exit(2);
  }
  const web = process.env.WOOF_WEB && path.resolve(process.env.WOOF_WEB);
  if ((desktop && !process.env.WOOF_BIN) || !web || !fs.existsSync(path.join(web, needs))) {
    console.error(desktop ? 'WOOF_BIN must name the desktop program and WOOF_WEB the built page (scripts/web.sh)'
                          : 'WOOF_WEB must name the built page (scripts/web.sh)');
    process.exit(2);
  }
  const dir = tempPrefix ? fs.mkdtempSync(path.join(os.tmpdir(), tempPrefix)) : undefined;
  const server = served ? await serve(web) : null;
  const browser = await launch(flags(name));
  try {
    await cases[name]({ browser, url: server && server.url, dir });
    console.log(`${name}: passed`);
  } catch (e) {
    console.error(`${name}: FAILED\n${e.stack || e}`);
    process.exitCode = 1;
  } finally {
    await browser.close();
    if (server) await server.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  }
}
