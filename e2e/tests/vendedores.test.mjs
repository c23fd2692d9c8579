// The demo user opens "Vendedores" from the menu, adds a salesperson in the
// grid choosing the division by its description, saves, and deletes it after
// confirming.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch, control, toMenu, idle } from '../lib.mjs';

const DATA = process.env.BALEMO_APP_DATA;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const input = (page, name) => control(page, name).locator('input');
const sql = (q) => execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'), q]).toString().trim();

test('a salesperson is added in the grid with a division chosen by description, then deleted', async () => {
  const page = await toMenu(browser, 'Configuración');
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: 'Configuración' }) }).click();
  await page.locator('.tree-text', { hasText: /^Vendedores$/ }).click();
  const form = control(page, 'fvendedores');
  const grid = form.locator('[data-name="UniDBGrid1"]');
  await grid.locator('tbody tr').first().waitFor();
  const nuevo = form.locator('[data-name="framenavegador1.btnnuevo"]');
  assert.equal((await nuevo.textContent()).trim(), 'Nuevo vendedor');

  await nuevo.click();
  const editing = grid.locator('tr.editing');
  await editing.waitFor();
  // Each committed cell goes to the server, which draws the row again.
  const type = async (col, text) => {
    const box = editing.locator(`td[data-c="${col}"] input`);
    await box.fill(text);
    await box.press('Enter');
    await idle(page);
  };
  await type(0, 'V77');
  await type(1, 'Rosa Almonte');
  await editing.locator('td[data-c="6"] select').selectOption({ label: 'División Principal' });
  await idle(page);
  await form.locator('[data-name="framenavegador1.btnguardar"]').click();
  await editing.waitFor({ state: 'detached' });
  await idle(page);
  assert.equal(await page.locator('.dlg').count(), 0);
  assert.equal(sql("select ven_nombre || '|' || div_codigo || '|' || ven_estado from vendedores where ven_codigo = 'V77'"),
    'Rosa Almonte|01|A');
  // The saved row stays current, ready for typing, its division shown by description.
  const saved = grid.locator('tr.sel');
  assert.equal(await saved.locator('td[data-c="0"] input').inputValue(), 'V77');
  assert.equal(await saved.locator('td[data-c="6"] select option:checked').textContent(), 'División Principal');

  await form.locator('[data-name="framenavegador1.btnborrar"]').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  await dlg.getByRole('button', { name: 'Sí' }).click();
  await dlg.waitFor({ state: 'detached' });
  await idle(page);
  assert.equal(sql("select count(*) from vendedores where ven_codigo = 'V77'"), '0');
  await page.close();
});
