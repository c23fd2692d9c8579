// The demo user opens "Cambio de precios" from Inventario > Procesos, lists
// the main warehouse, raises one article's sale price by 10 %, confirms the
// warning and finds the new price and the posted trace document.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql as sql, openInventoryProcess } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('a sale price is raised by 10 % from Cambio de precios', async () => {
  sql(`insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo, art_precio)
         values ('01', '01', 'E2EP', 'Lámpara e2e', 'UND', 200);`);
  const page = await toMenu(browser);
  await openInventoryProcess(page, 'Cambio de precios');
  const form = control(page, 'fajustedeprecios');
  await form.waitFor();
  await idle(page);
  const input = (name) => form.locator(`[data-name="${name}"] input`);

  await form.locator('[data-name="framealmacen.UniDBGrid1"] tbody tr', { hasText: 'Almacén Principal' }).click();
  await idle(page);
  await form.locator('[data-name="framealmacen.unibutton2"]').click();
  await idle(page);
  await form.locator('[data-name="sgAlmacen"] td', { hasText: 'Almacén Principal' }).waitFor();

  await input('editart_codigo').fill('E2EP');
  await input('editart_codigo').press('Tab');
  await idle(page);
  assert.equal(await input('editart_descripcion').inputValue(), 'Lámpara e2e');
  await input('editporciento').fill('10');
  await input('editporciento').press('Tab');
  await idle(page);
  assert.equal(await input('editporciento').inputValue(), '10.00');

  await form.locator('[data-name="btnimprimir"]').click();
  await idle(page);
  await form.locator('[data-name="lblconfirmar"]', { hasText: 'Desea cambiar precio de venta' }).waitFor();
  await form.locator('[data-name="btnAceptar"]').click();
  const dlg = page.locator('.dlg').first();
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'proceso terminado satisfactoriamente');
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });

  const near = (text, value) => assert.ok(Math.abs(Number(text) - value) < 1e-6, `${text} is not ${value}`);
  near(sql("select art_precio from articulos where art_codigo = 'E2EP'"), 220);
  const [estado, anterior, nuevo] = sql(`select tri.tri_estado, dti.dti_costo_unitario_anterior, dti.dti_costo_unitario
                      from transacciones_inv tri join transacciones_inv_detalle dti
                        on dti.cia_codigo = tri.cia_codigo and dti.loc_codigo = tri.loc_codigo
                       and dti.tdo_codigo = tri.tdo_codigo and dti.tri_codigo = tri.tri_codigo
                     where dti.art_codigo = 'E2EP'`).split('|');
  assert.equal(estado, 'A');
  near(anterior, 200);
  near(nuevo, 220);
  await page.close();
});
