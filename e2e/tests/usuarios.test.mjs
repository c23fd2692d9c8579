// The demo user opens "Usuarios" from the main menu, creates a user with a
// password and sees it in the list; the password is stored scrambled, the way
// the sign-in compares it. Then he creates the company's first web access
// group, agrees to the question it asks, joins it and, signed in again, still
// reaches "Usuarios" through it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch, control, toMenu, idle, APP, withoutAccessGroups } from '../lib.mjs';

const DATA = process.env.BALEMO_APP_DATA;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const input = (page, name) => control(page, name).locator('input');

test('the demo user opens Usuarios from the menu and adds a user who can sign in', async () => {
  const page = await toMenu(browser);
  await page.locator('.tree-text b', { hasText: /^Usuarios$/ }).click();
  const grid = control(page, 'gridusr');
  await assert.doesNotReject(grid.locator('td', { hasText: /^DEMO$/ }).waitFor());
  assert.equal((await control(page, 'framenavegador1.btnnuevo').textContent()).trim(), 'Nuevo usuario');

  await control(page, 'framenavegador1.btnnuevo').click();
  await input(page, 'editcodigo').waitFor({ state: 'visible' });
  assert.ok(!(await grid.isVisible()));
  await input(page, 'editcodigo').fill('ANA');
  await input(page, 'editnombre').fill('Ana Pérez');
  // The sign-in window underneath has a password field of the same name.
  const users = control(page, 'fusuarios');
  await users.locator('[data-name="editpassword"] input').fill('secreta');
  await users.locator('[data-name="editconfirmar"] input').fill('secreta');
  await control(page, 'chkvercosto').locator('input').check();
  await control(page, 'framenavegador1.btnguardar').click();
  await assert.doesNotReject(grid.locator('td', { hasText: /^Ana Pérez$/ }).waitFor());
  await idle(page);
  assert.equal(await page.locator('.dlg').count(), 0);

  const row = execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'),
    "select usr_estado || '|' || usr_ver_costo || '|' || usr_crea_cliente || '|' || hex(usr_password) " +
    "from usuarios where usr_codigo = 'ANA'"]).toString().trim();
  // "secreta", each character exclusive-or 0xA5, as UTF-8.
  const scrambled = Buffer.from([...'secreta'].map((ch) => String.fromCharCode(ch.charCodeAt(0) ^ 0xA5)).join(''),
    'utf8').toString('hex').toUpperCase();
  assert.equal(row, `A|S|N|${scrambled}`);
  await page.close();

  // The new user passes the sign-in with that password.
  await browser.context.clearCookies();
  const again = await browser.context.newPage();
  await again.goto(APP + '/');
  await again.waitForFunction(() => document.querySelector('[data-name="edittoken"] input')?.value === 'DEMO');
  await control(again, 'btntoken').click();
  await input(again, 'editusuario').waitFor({ state: 'visible' });
  await input(again, 'editusuario').fill('ANA');
  await input(again, 'editpassword').fill('secreta');
  await control(again, 'UniButton1').click();
  await assert.doesNotReject(control(again, 'dblcompania').locator('select').waitFor());
  assert.match(await control(again, 'lblusuario').textContent(), /Ana Pérez/);
  await again.close();
});

const sql = (statement) => execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'), statement]).toString().trim();

test('the first access group asks before it is saved, and its member reaches Usuarios through it', async () => {
  await withoutAccessGroups(async () => {
    const page = await toMenu(browser);
    await page.locator('.tree-text b', { hasText: 'Accesos por usuarios [web]' }).click();
    const form = control(page, 'fusuariosygrupos');
    const nav = (b) => control(page, `fframemantenimiento1.UniDBNavigator1_${b}`);
    await nav('insert').click();
    await input(page, 'UniDBEdit1').fill('ADMIN');
    await input(page, 'UniDBEdit2').fill('Administración');
    const grid = control(page, 'sgOpciones');
    const row = grid.locator('tr', { has: page.locator('td', { hasText: /^bUsuariosb1$/ }) });
    await row.locator('td').nth(1).dblclick();
    await assert.doesNotReject(page.waitForFunction(() => [...document.querySelectorAll(
      '[data-name="sgOpciones"] tr')].some((tr) => tr.lastElementChild?.textContent === 'bUsuariosb1' &&
      tr.firstElementChild?.textContent === 'S')));

    await nav('post').click();
    const dlg = page.locator('.dlg');
    await dlg.waitFor();
    assert.match(await dlg.locator('.dlg-text').textContent(),
      /^Este es el primer grupo de la compañía: .* no verán ninguna opción del menú\. ¿Desea continuar\?$/);
    await dlg.getByRole('button', { name: 'Sí' }).click();
    await dlg.waitFor({ state: 'detached' });
    await idle(page);
    assert.equal(await page.locator('.dlg').count(), 0);
    assert.equal(sql("select codigo || '|' || opcion_visible from grupo_opciones g join grupo_opciones_detalle d " +
      "on d.id_grupo_opciones = g.id_grupo_opciones where d.id_opcion = 'bUsuariosb1'"), 'ADMIN|S');

    // The demo user joins the group on its members page.
    await form.locator('.tab', { hasText: 'Usuarios del grupo' }).click();
    await nav('insert').click();
    const usuario = control(page, 'dblusuario').locator('select');
    await usuario.waitFor({ state: 'visible' });
    await usuario.selectOption({ label: 'Usuario de demostración' });
    await nav('post').click();
    await assert.doesNotReject(control(page, 'gridusuarios').locator('td', { hasText: 'Usuario de demostración' })
      .waitFor());
    await idle(page);
    assert.equal(await page.locator('.dlg').count(), 0);
    await page.close();

    // Signed in again, the menu shows what his group grants, and Usuarios opens.
    const again = await toMenu(browser, /^Usuarios$/);
    assert.equal(await again.locator('.tree-text b', { hasText: 'Estadísticas' }).count(), 0);
    await again.locator('.tree-text b', { hasText: /^Usuarios$/ }).click();
    await assert.doesNotReject(control(again, 'gridusr').locator('td', { hasText: /^DEMO$/ }).waitFor());
    await again.close();
  });
});
