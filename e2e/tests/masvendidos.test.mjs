// "Productos mas vendidos" is opened from Estadísticas over a month of 2019
// that only this test sells in: the refresh lists the two articles by
// quantity sold, a click on the second breaks it down, the warehouse
// grouping names the warehouse of the sale, and "Excel" downloads the list
// and its breakdown.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, openItem } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('the best sellers of a month, an article broken down by warehouse and exported', async () => {
  demoSql(`update localidades set loc_indicador_estadisticas = 'S' where cia_codigo = '01' and loc_codigo = '01';
           insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo,
                                  art_porciento_itbis)
             values ('01', '01', 'MV-E2E1', 'Vendido mucho', 'R1', 'UND', 0),
                    ('01', '01', 'MV-E2E2', 'Vendido poco', 'R2', 'UND', 0);
           insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia,
                                          ara_costo_promedio, ara_ultimo_costo, ara_costo_estandar)
             values ('01', '01', '01', 'MV-E2E1', 7, 50, 50, 50), ('01', '01', '01', 'MV-E2E2', 3, 20, 20, 20);
           insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, fac_fecha)
             values ('01', '01', 'FT', 94201, 'A', 'CL-1', '2019-05-10');
           insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, alm_codigo,
                                         tpi_codigo, art_codigo, dfa_cantidad)
             values ('01', '01', 'FT', 94201, 1, '01', '01', 'MV-E2E1', 12),
                    ('01', '01', 'FT', 94201, 2, '01', '01', 'MV-E2E2', 5);`);
  const page = await toMenu(browser);
  await openItem(page, 'Estadísticas', 'Productos mas vendidos');
  const form = control(page, 'fconsultaestadisticasdeinventario');
  await form.waitFor();
  await idle(page);
  const c = (name) => form.locator(`[data-name="fframeestadisticasinventario1.${name}"]`);

  await c('dtpfecha').locator('input[type=text]').fill('01/05/2019');
  await c('dtpfechafin').locator('input[type=text]').fill('31/05/2019');
  await c('btnrefresh').click();
  await idle(page);
  const list = c('UniDBGrid1');
  const codes = await list.locator('tbody tr td:first-child').allTextContents();
  assert.deepEqual(codes.map((t) => t.trim()), ['MV-E2E1', 'MV-E2E2']);
  const first = await list.locator('tbody tr', { hasText: 'MV-E2E1' }).locator('td').allTextContents();
  assert.deepEqual(first.slice(3).map((t) => t.trim()), ['12.00', '7.00', '50.00']);

  await list.locator('tbody tr', { hasText: 'MV-E2E2' }).click();
  await idle(page);
  const detail = c('UniDBGrid2');
  await detail.locator('tbody tr', { hasText: 'Compañía Demo' }).waitFor();

  await c('rgGrupo').getByRole('radio', { name: 'Almacén' }).check();
  await idle(page);
  const row = await detail.locator('tbody tr').first().locator('td').allTextContents();
  assert.deepEqual(row.map((t) => t.trim()), ['01', 'Almacén Principal', '5.00', '3.00', '20.00']);
  assert.match(await detail.locator('thead').textContent(), /Almacén/);

  const downloads = [];
  page.on('download', (d) => downloads.push(d.suggestedFilename()));
  const download = page.waitForEvent('download');
  await c('UniButton2').click();
  await download;
  await idle(page);
  await page.waitForTimeout(500);
  assert.deepEqual(downloads.sort(), ['DETALLE DE PRODUCTOS MAS VENDIDOS.xlsx', 'PRODUCTOS MAS VENDIDOS.xlsx']);
});
