// A newcomer on a fresh installation: the token, the demo user and the
// company choice and the main menu, as the README tells; a wrong password is refused.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch, control } from '../lib.mjs';

const APP = process.env.BALEMO_APP_URL || 'http://127.0.0.1:8076';
const DATA = process.env.BALEMO_APP_DATA;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const input = (page, name) => control(page, name).locator('input');
const idle = (page) => page.waitForFunction(() => !document.body.classList.contains('busy'));

async function toSignIn() {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(APP + '/');
  assert.equal(await page.title(), 'Balemo');
  // The installation's configuration fills the token in.
  await assert.doesNotReject(page.waitForFunction(
    () => document.querySelector('[data-name="edittoken"] input')?.value === 'DEMO'));
  await control(page, 'btntoken').click();
  await input(page, 'editusuario').waitFor({ state: 'visible' });
  await assert.doesNotReject(control(page, 'lblinicio').filter({ hasText: 'Compañía Demo, S.R.L.' }).waitFor());
  return page;
}

test('token, demo user and company choice lead into the demo company and its menu', async () => {
  const page = await toSignIn();
  await input(page, 'editusuario').fill('DEMO');
  await input(page, 'editpassword').fill('demo');
  await control(page, 'UniButton1').click();
  const company = control(page, 'dblcompania').locator('select');
  await company.waitFor();
  assert.match(await control(page, 'lblusuario').textContent(), /Usuario de demostración, /);
  // Preselected from the configuration: company 01, location 01.
  assert.equal(await company.inputValue(), '01');
  assert.equal(await control(page, 'dbllocalidad').locator('select').inputValue(), '01');
  await control(page, 'dbllocalidad').locator('select').selectOption('01');
  await control(page, 'btnaceptar').click();
  await control(page, 'dblcompania').waitFor({ state: 'detached' });
  await idle(page);
  assert.equal(await page.locator('.dlg').count(), 0);
  // The sign-in left its audit row in the demo company, with the typed user.
  const rows = execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'),
    "select usr_codigo || '|' || comentario from proceso_ejecutado where proceso = 'entradaalsistema'"]).toString();
  assert.match(rows, /^DEMO\|Usuario de demostración$/m);

  // The main menu follows, with the demo user's items and the session's header.
  await assert.doesNotReject(page.locator('.tree-text b', { hasText: 'Estadísticas' }).waitFor());
  assert.match(await control(page, 'lblCompania').textContent(), /Oficina Principal/);
  // A command opens its form over the menu, and closing it leaves the menu.
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: 'Estadísticas' }) })
    .locator('.tree-caret').click();
  await page.locator('.tree-text', { hasText: /^Productos mas vendidos$/ }).first().click();
  const form = control(page, 'fconsultaestadisticasdeinventario');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="fframeestadisticasinventario1.UniButton1"]').click();
  await form.waitFor({ state: 'detached' });
  assert.equal(await page.locator('.dlg').count(), 0);
  // "Cambiar compañía" opens the company choice again.
  await control(page, 'lblcambiarcompania').click();
  await assert.doesNotReject(control(page, 'dblcompania').locator('select').waitFor());
  await page.close();
});

test('a wrong password is refused and the sign-in stays', async () => {
  const page = await toSignIn();
  await input(page, 'editusuario').fill('DEMO');
  await input(page, 'editpassword').fill('Demo');
  await control(page, 'UniButton1').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'contrasena incorrecta');
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  assert.equal(await control(page, 'dblcompania').count(), 0);
  assert.ok(await input(page, 'editusuario').isVisible());
  await page.close();
});

test('a user without companies is refused at the choice, and going back shows no password', async () => {
  // A user as "Usuarios" makes one: no company or location linked to him.
  const scrambled = Buffer.from([...'clave1'].map((ch) => String.fromCharCode(ch.charCodeAt(0) ^ 0xA5)).join(''),
    'utf8').toString('hex');
  execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'),
    "insert into usuarios (usr_codigo, usr_nombre, usr_password, usr_estado) " +
    `values ('SINCIA', 'Sin compañía', cast(X'${scrambled}' as text), 'A')`]);
  const page = await toSignIn();
  await input(page, 'editusuario').fill('SINCIA');
  await input(page, 'editpassword').fill('clave1');
  await control(page, 'UniButton1').click();
  await control(page, 'dblcompania').locator('select').waitFor();
  await control(page, 'btnaceptar').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.match(await dlg.locator('.dlg-text').textContent(), /^Su usuario no tiene compañías asignadas/);
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  assert.ok(await control(page, 'dblcompania').isVisible());
  // Back to the sign-in: the password box is empty.
  await control(page, 'btncancelar').click();
  await control(page, 'dblcompania').waitFor({ state: 'detached' });
  await idle(page);
  assert.equal(await input(page, 'editpassword').inputValue(), '');
  await page.close();
});
