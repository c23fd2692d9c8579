// A company that lives on a PostgreSQL server, made by "balemo create-company":
// its token leads to the sign-in, the company choice and the main menu, and
// the session writes into the server's database.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { launch, control } from '../lib.mjs';

const APP = process.env.BALEMO_APP_URL || 'http://127.0.0.1:8076';
const TOKEN = process.env.BALEMO_APP_PG_TOKEN;
const skip = TOKEN ? false : 'no PostgreSQL server for this run';

let browser;
before(async () => { if (!skip) browser = await launch(); });
after(async () => { if (browser) await browser.close(); });

const input = (page, name) => control(page, name).locator('input');

test('the token of a company on the server signs in to its menu', { skip }, async () => {
  const page = await browser.context.newPage();
  await page.goto(APP + '/');
  await input(page, 'edittoken').fill(TOKEN);
  await control(page, 'btntoken').click();
  await input(page, 'editusuario').waitFor({ state: 'visible' });
  await input(page, 'editusuario').fill('DEMO');
  await input(page, 'editpassword').fill('demo');
  await control(page, 'UniButton1').click();
  const company = control(page, 'dblcompania').locator('select');
  await company.waitFor();
  assert.equal(await company.inputValue(), '01');
  await control(page, 'btnaceptar').click();
  await control(page, 'dblcompania').waitFor({ state: 'detached' });
  await assert.doesNotReject(page.locator('.tree-text b', { hasText: 'Estadísticas' }).waitFor());
  assert.match(await control(page, 'lblCompania').textContent(), /Oficina Principal/);
  // The sign-in's audit row is in the server's database.
  const rows = execFileSync('psql', ['-At', '-h', process.env.BALEMO_TEST_PG_HOST,
    '-p', process.env.BALEMO_TEST_PG_PORT || '5432', '-U', process.env.BALEMO_APP_PG_USER,
    '-d', process.env.BALEMO_APP_PG_DATABASE,
    '-c', "select usr_codigo from proceso_ejecutado where proceso = 'entradaalsistema'"]).toString();
  assert.match(rows, /^DEMO$/m);
  await page.close();
});
