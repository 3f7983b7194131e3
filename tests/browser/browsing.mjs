// What the browser tests share: Debian's chromium, started as they run it, and a wait for what the
// page should soon show.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

// Generous: the suite shares a loaded machine, and chromium starts slowly there.
export const kWaitMs = 30000;
const kPollMs = 100;
const kQuiet = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// Chromium with nothing of its own on the network, and the switches given.
export function launch(switches = []) {
  return chromium.launch({ executablePath: chromiumPath(), args: [...kQuiet, ...switches] });
}

// Polls `read` until `holds` takes what it reads, within the wait; fails with `what` and the last reading.
export async function until(read, holds, what) {
  const deadline = Date.now() + kWaitMs;
  let seen;
  for (;;) {
    seen = await read();
    if (holds(seen)) return seen;
    if (Date.now() > deadline) assert.fail(`${what} (last seen: ${seen})`);
    await sleep(kPollMs);
  }
}
