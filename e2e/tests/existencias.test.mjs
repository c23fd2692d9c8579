// The demo user opens Inventario > Reportes > Existencias y precios, narrows
// it to one article of the demo company's main warehouse and prints it into
// the preview.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, printDocument } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('the stock and price list prints into the preview', async () => {
  demoSql(`insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, art_precio, art_estado)
             values ('01', '01', 'E2ES1', 'Artículo de existencias', 'E2E-REF', 125, 'A');
           insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia,
                                          ara_costo_promedio, ara_ultimo_costo)
             values ('01', '01', '01', 'E2ES1', 4, 80, 90);`);
  assert.equal(demoSql("select count(*) from articulos_almacen where art_codigo = 'E2ES1'"), '1');
  const page = await toMenu(browser);

  const inventario = page.locator('xpath=//li[div[contains(@class, "tree-row")]//b[normalize-space() = "Inventario"]]');
  await inventario.locator('.tree-row').first().click();
  await inventario.locator('.tree-row:visible', { has: page.locator('.tree-text b', { hasText: /^Reportes$/ }) }).first().click();
  await inventario.locator('.tree-text:visible:not(:has(b))', { hasText: /^Existencias y precios$/ }).first().click();
  const form = control(page, 'freporteexistenciayprecio');
  await form.waitFor();
  await idle(page);

  await form.locator('[data-name="editart_codigo"] input').fill('E2ES1');
  await form.locator('[data-name="editart_codigo"] input').press('Tab');
  await idle(page);
  assert.equal(await form.locator('[data-name="editart_descripcion"] input').inputValue(), 'Artículo de existencias');
  await printDocument(page, form, 'UniButton1');
  assert.equal(demoSql("select count(*) from proceso_ejecutado where proceso = 'impresionexistenciacosto'") !== '0', true);
  await page.close();
});
