// A server started on a copy of a data folder signs in and writes into the
// copy's databases, while the original folder's server runs on; a token row of
// the copy that names, by its absolute path, the original's company database
// is refused at the token step with a message saying why.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, control, startServer, copyDataFolder } from '../lib.mjs';

const DATA = process.env.BALEMO_APP_DATA;
const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const BALEMO = process.env.BALEMO_APP || join(ROOT, 'build/src/app/balemo');

let browser;
let copy;
let server;
let url;

const sqlite = (file, statement) => execFileSync('sqlite3', [file, statement]).toString().trim();
const logins = (folder) => sqlite(join(folder, 'empresa_demo.db'),
  "select count(*) from proceso_ejecutado where proceso = 'entradaalsistema'");
const input = (page, name) => control(page, name).locator('input');

before(async () => {
  browser = await launch();
  copy = copyDataFolder('balemo-copia-');
  ({ server, url } = await startServer(BALEMO, ['--data', copy, '--root', ROOT, '--port', '0']));
});

after(async () => {
  if (server) server.kill();
  if (browser) await browser.close();
  if (copy) rmSync(copy, { recursive: true, force: true });
});

async function tokenStep() {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(url + '/');
  await page.waitForFunction(() => document.querySelector('[data-name="edittoken"] input')?.value === 'DEMO');
  await control(page, 'btntoken').click();
  return page;
}

test('a server on a copy of the data folder writes into the copy', async () => {
  const before = { original: logins(DATA), copia: logins(copy) };
  const page = await tokenStep();
  await input(page, 'editusuario').waitFor({ state: 'visible' });
  await input(page, 'editusuario').fill('DEMO');
  await input(page, 'editpassword').fill('demo');
  await control(page, 'UniButton1').click();
  await control(page, 'dblcompania').locator('select').waitFor();
  await control(page, 'btnaceptar').click();
  await page.locator('.tree-text b', { hasText: 'Estadísticas' }).waitFor();
  assert.ok(Number(logins(copy)) > Number(before.copia), 'the sign-in is audited in the copy');
  assert.equal(logins(DATA), before.original);
  await page.close();
});

test("an old row naming the original's company database is refused while its server runs", async () => {
  const original = join(DATA, 'empresa_demo.db');
  sqlite(join(copy, 'token.db'), `update token set database_name = '${original}' where id = 'DEMO'`);
  const before = logins(DATA);
  const page = await tokenStep();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.match(await dlg.locator('.dlg-text').textContent(),
    /^La base de datos .*empresa_demo\.db está en la carpeta de datos .*, que usa otro servidor en marcha; este servidor no la abre\./);
  assert.ok(!(await input(page, 'editusuario').isVisible()));
  assert.equal(logins(DATA), before);
  await page.close();
});
