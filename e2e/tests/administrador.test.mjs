// The administrator creates the company's first web access group for others,
// granting himself nothing, agrees to the question it asks and, signed in
// again, still reaches "Usuarios" and both "Accesos por usuarios": groups can
// never lock a company out of its users and their rights.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, toMenu, idle, demoSql, withoutAccessGroups } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const input = (page, name) => control(page, name).locator('input');

test('the administrator who saves the first group keeps Usuarios and the access rights', async () => {
  await withoutAccessGroups(async () => {
    assert.equal(demoSql("select usr_ind_administrador from usuarios where usr_codigo = 'DEMO'"), 'S');
    const page = await toMenu(browser);
    await page.locator('.tree-text b', { hasText: 'Accesos por usuarios [web]' }).click();
    const nav = (b) => control(page, `fframemantenimiento1.UniDBNavigator1_${b}`);
    await nav('insert').click();
    await input(page, 'UniDBEdit1').fill('VENTAS');
    await input(page, 'UniDBEdit2').fill('Vendedores');
    const grid = control(page, 'sgOpciones');
    const row = grid.locator('tr', { has: page.locator('td', { hasText: /^Vendedores1$/ }) });
    await row.locator('td').nth(1).dblclick();
    await page.waitForFunction(() => [...document.querySelectorAll('[data-name="sgOpciones"] tr')].some(
      (tr) => tr.lastElementChild?.textContent === 'Vendedores1' && tr.firstElementChild?.textContent === 'S'));
    await nav('post').click();
    const dlg = page.locator('.dlg');
    await dlg.waitFor();
    await dlg.getByRole('button', { name: 'Sí' }).click();
    await dlg.waitFor({ state: 'detached' });
    await idle(page);
    assert.equal(await page.locator('.dlg').count(), 0);
    assert.equal(demoSql("select count(*) from grupo_opciones where modulo = 'BMQLUN'"), '1');
    assert.equal(demoSql('select count(*) from grupo_opciones_usuario'), '0');
    await page.close();

    // Signed in again, in no group: only what an administrator always keeps.
    const again = await toMenu(browser, /^Usuarios$/);
    for (const kept of ['Accesos por usuarios [web]', 'Accesos por usuarios [Escritorio]'])
      assert.equal(await again.locator('.tree-text b', { hasText: kept }).count(), 1, kept);
    for (const hidden of ['Estadísticas', 'Configuración'])
      assert.equal(await again.locator('.tree-text b', { hasText: hidden }).count(), 0, hidden);
    await again.locator('.tree-text b', { hasText: /^Usuarios$/ }).click();
    await assert.doesNotReject(control(again, 'gridusr').locator('td', { hasText: /^DEMO$/ }).waitFor());
    await again.close();
  });
});
