// The door of a busy server: page loads hold no place and one address asking
// for sessions holds only a few of them, so a newcomer signs in at once after
// a flood; with every place taken a newcomer sees the busy page while the
// user who got in keeps working.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, control, startServer, copyDataFolder, toMenu } from '../lib.mjs';

const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const BALEMO = process.env.BALEMO_APP || join(ROOT, 'build/src/app/balemo');
const MAX_SESSIONS = 24;
const PER_ADDRESS = 4;

let browser;
let folder;
let server;
let url;

before(async () => {
  browser = await launch();
  folder = copyDataFolder('balemo-puerta-');
  // The test itself stands for a reverse proxy: what it sends with an
  // X-Forwarded-For comes from that address, the browser from loopback.
  ({ server, url } = await startServer(BALEMO, ['--data', folder, '--root', ROOT, '--port', '0',
    '--max-sessions', String(MAX_SESSIONS), '--sign-ins-per-address', String(PER_ADDRESS),
    '--trusted-proxy', '127.0.0.1']));
});

after(async () => {
  if (server) server.kill();
  if (browser) await browser.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// `count` requests, at most 16 on their way at once; their answers' status
// and whether each set a cookie.
async function many(count, request) {
  const answers = [];
  for (let i = 0; i < count; i += 16) {
    const batch = [];
    for (let j = i; j < Math.min(count, i + 16); j++) batch.push(request(j));
    for (const res of await Promise.all(batch)) {
      await res.arrayBuffer();
      answers.push({ status: res.status, cookie: res.headers.has('set-cookie') });
    }
  }
  return answers;
}

const pageLoad = () => fetch(url + '/');
const startFrom = (address) => fetch(url + '/api/start', {
  method: 'POST', body: '{}', headers: { 'Content-Type': 'application/json', 'X-Forwarded-For': address },
});

let user;

test('two thousand page loads and a flood of starts from one address leave room for a newcomer', async () => {
  const loads = await many(2000, pageLoad);
  assert.equal(loads.filter((a) => a.status === 200 && !a.cookie).length, 2000);
  const starts = await many(200, () => startFrom('198.51.100.7'));
  assert.equal(starts.filter((a) => a.status === 200 && a.cookie).length, PER_ADDRESS);
  assert.equal(starts.filter((a) => a.status === 503 && !a.cookie).length, 200 - PER_ADDRESS);

  user = await toMenu(browser, 'Estadísticas', 'DEMO', '', url);
});

test('with every place taken a newcomer sees the busy page and the user inside keeps working', async () => {
  assert.ok(user, 'the first test signed a user in');
  // Every place left goes to someone from an address of his own.
  let taken = 0;
  for (let n = 1; n <= MAX_SESSIONS; n++) {
    const res = await startFrom(`203.0.113.${n}`);
    await res.arrayBuffer();
    if (res.status === 503) break;
    assert.equal(res.status, 200);
    taken++;
  }
  assert.equal(taken, MAX_SESSIONS - 1 - PER_ADDRESS);

  const other = await launch();
  try {
    const newcomer = await other.context.newPage();
    await newcomer.goto(url + '/');
    const card = newcomer.locator('.ended-card');
    await card.waitFor();
    assert.equal(await card.locator('h1').textContent(), 'Balemo');
    assert.deepEqual(await card.locator('p').allTextContents(), [
      'El servidor atiende en este momento el número máximo de sesiones.',
      'Intente de nuevo en unos minutos.',
    ]);
    assert.equal(await other.context.cookies().then((c) => c.length), 0);
  } finally {
    await other.close();
  }

  // The user who got in opens a form and closes it again.
  await control(user, 'lblcambiarcompania').click();
  await assert.doesNotReject(control(user, 'dblcompania').locator('select').waitFor());
  await user.close();
});
