import { launch } from './browser.mjs';
import fs from 'node:fs';
const browser = await launch();
const page = await browser.newPage();
await page.setViewport({ width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
const cdp = await page.createCDPSession();
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
await page.tracing.start({ path: '/tmp/pg/trace.json', categories: ['devtools.timeline', 'v8.execute', 'disabled-by-default-devtools.timeline', 'blink.user_timing', 'v8'] });
await page.goto(process.argv[2]);
await new Promise((r) => setTimeout(r, 6000));
await page.tracing.stop();
await browser.close();
const ev = JSON.parse(fs.readFileSync('/tmp/pg/trace.json')).traceEvents;
const main = ev.filter((e) => e.name === 'RunTask' && e.dur > 50000);
const t0 = Math.min(...ev.filter(e=>e.ts>0).map((e) => e.ts));
for (const t of main) {
  const kids = ev.filter((e) => e.tid === t.tid && e.pid === t.pid && e.ts >= t.ts && e.ts < t.ts + t.dur && e.dur > 5000 && e.name !== 'RunTask');
  console.log(`task at ${((t.ts - t0) / 1000).toFixed(0)} ms: ${(t.dur / 1000).toFixed(0)} ms`);
  for (const k of kids.slice(0, 14)) console.log(`   ${k.name} ${(k.dur / 1000).toFixed(0)} ms ${JSON.stringify(k.args?.data?.functionName || k.args?.data?.url || k.args?.data?.type || '')}`);
}
