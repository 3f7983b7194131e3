// The live panel in Debian's chromium: the bench serves a layout, the test clicks and looks as a pilot would.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const bench = process.env.BENCH;
const modules = process.env.MODULES;
const layout = process.env.LAYOUT;
const out = process.env.OUT;
const kStartTimeoutMs = 20000;

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

let server;
let address;
let browser;
let page;

function served() {
  return new Promise((resolve, reject) => {
    const child = spawn(bench, ['serve', layout, '--modules', modules, '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let text = '';
    const timer = setTimeout(() => reject(new Error(`bench serve printed no address: ${text}`)), kStartTimeoutMs);
    const read = (chunk) => {
      text += chunk;
      const found = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) {
        clearTimeout(timer);
        resolve([child, found[0]]);
      }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => reject(new Error(`bench serve ended (${code}): ${text}`)));
  });
}

async function areaWith(label) {
  const { areas } = await (await fetch(`${address}api/areas`)).json();
  const area = areas.find((a) => a.child && a.label === label);
  assert.ok(area, `no mouse area ${label}`);
  return area;
}

// A point of the panel on the screen.
async function onScreen(x, y) {
  const box = await page.locator('#panel').boundingBox();
  return [box.x + x, box.y + y];
}

async function clickArea(label) {
  const area = await areaWith(label);
  const [x, y] = await onScreen(area.x + area.w / 2, area.y + area.h / 2);
  await page.mouse.click(x, y);
  return area;
}

function variableInput(token) { return page.locator(`#variables tr[data-token="${token}"] input`); }

async function waitForVariable(token, predicate, what) {
  await page.waitForFunction(([t, source]) => {
    const input = document.querySelector(`#variables tr[data-token="${t}"] input`);
    return input && new Function('v', `return ${source}`)(Number(input.value));
  }, [token, predicate], { timeout: 10000 }).catch(() => assert.fail(`token ${token}: ${what}`));
}

async function meanBrightness() {
  return page.evaluate(() => {
    const canvas = document.getElementById('panel');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let sum = 0;
    for (let i = 0; i < data.length; i += 4) sum += data[i] + data[i + 1] + data[i + 2];
    return sum / (data.length / 4) / 3;
  });
}

async function shot(name) { await page.screenshot({ path: join(out, `${name}.png`) }); }

before(async () => {
  mkdirSync(out, { recursive: true });
  [server, address] = await served();
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
  page = await browser.newPage({ viewport: { width: 1680, height: 900 } });
  await page.goto(address);
  await page.waitForFunction(() => Number(document.getElementById('panel').dataset.frame) > 2);
});

after(async () => {
  await browser?.close();
  server?.kill('SIGTERM');
});

test('the page draws the panel as it runs', async () => {
  const first = Number(await page.locator('#panel').getAttribute('data-frame'));
  await page.waitForFunction((f) => Number(document.getElementById('panel').dataset.frame) > f + 5, first);
  assert.ok(await meanBrightness() > 20, 'the panel is drawn');
  await shot('opened');
});

test('a knob click is routed through its mouse area: its event listed, its variable moved', async () => {
  const area = await areaWith('0x1015b');
  const [x, y] = await onScreen(area.x + area.w / 2, area.y + area.h / 2);
  await page.mouse.move(x, y);
  assert.match(await page.locator('#panel').evaluate((c) => c.style.cursor), /url\(/, 'the increase cursor');
  const before = Number(await variableInput(76).inputValue());
  await page.mouse.click(x, y);
  await page.locator('#log li', { hasText: 'key event 0x1015b' }).first().waitFor();
  await waitForVariable(76, `Math.abs(v - ${before + 0.01}) < 1e-6`, 'the altimeter setting goes up by 0.01');
});

test('night dims the panel; the mouse areas are outlined on demand', async () => {
  const day = await meanBrightness();
  await page.locator('#night').check();
  await page.waitForFunction((d) => {
    const c = document.getElementById('panel');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let sum = 0;
    for (let i = 0; i < data.length; i += 4) sum += data[i] + data[i + 1] + data[i + 2];
    return sum / (data.length / 4) / 3 < d * 0.7;
  }, day);
  await shot('night');
  await page.locator('#night').uncheck();
  await page.locator('#outlines').check();
  await page.waitForTimeout(500);
  await shot('mouse-areas');
  await page.locator('#outlines').uncheck();
});

test('a host variable typed in the side panel is written', async () => {
  await variableInput(109).fill('8800');
  await variableInput(109).press('Enter');
  await page.locator('#panel').focus();
  await waitForVariable(109, 'v === 8800', 'the commanded altitude is 8800');
});

test('pause stands the clock still and a step moves it one update', async () => {
  await page.locator('#pause').click();
  await page.locator('#pause', { hasText: 'Run' }).waitFor();
  const tick = async () => Number(await page.evaluate(async () => (await (await fetch('/api/state')).json()).tick));
  const paused = await tick();
  await page.locator('#step').click();
  await page.waitForFunction(async (t) => (await (await fetch('/api/state')).json()).tick === t + 1, paused);
  await page.waitForTimeout(300);
  assert.equal(await tick(), paused + 1);
  await page.locator('#pause').click();
  await page.locator('#pause', { hasText: 'Pause' }).waitFor();
});

test('a second browser follows the same cockpit', async () => {
  const other = await browser.newPage({ viewport: { width: 1680, height: 900 } });
  await other.goto(address);
  await other.waitForFunction(() => Number(document.getElementById('panel').dataset.frame) > 2);
  await other.waitForFunction(() => document.querySelector('#variables tr[data-token="109"] input')?.value === '8800');
  await other.close();
});
